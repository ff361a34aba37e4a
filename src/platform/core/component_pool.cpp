#include "platform/core/component_pool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace platform::detail {

namespace {

// The sanitizer build uses the plain heap so that every use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32; // blocks up to 512 bytes; larger ones use the heap
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
};

std::array<SizeClass, kClasses>& classes() {
    static std::array<SizeClass, kClasses> c;
    return c;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

} // namespace

void* poolAllocate(std::size_t size) {
    const std::size_t index = classOf(size);
    if (!kPooled || index >= kClasses) return ::operator new(size);
    SizeClass& sc = classes()[index];
    if (!sc.free) {
        const std::size_t block = (index + 1) * kGranule;
        auto chunk = std::make_unique_for_overwrite<std::byte[]>(kChunkBytes);
        // Thread the new chunk's blocks onto the free list in address order.
        for (std::size_t offset = kChunkBytes / block * block; offset >= block; offset -= block) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + offset - block);
            b->next = sc.free;
            sc.free = b;
        }
        sc.chunks.push_back(std::move(chunk));
    }
    FreeBlock* b = sc.free;
    sc.free = b->next;
    return b;
}

void poolFree(void* block, std::size_t size) {
    if (!block) return;
    const std::size_t index = classOf(size);
    if (!kPooled || index >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = classes()[index].free;
    classes()[index].free = b;
}

} // namespace platform::detail
