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

// Freed blocks are reused first; then blocks are cut from the newest chunk in address order, so a fresh
// chunk's pages are first touched one by one as its blocks are handed out, not all on one frame.
struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* unused = nullptr; ///< the newest chunk's first block never handed out
    std::byte* end = nullptr;    ///< past the newest chunk's last whole block
    std::vector<std::unique_ptr<std::byte[]>> chunks;
};

// Never destroyed: life tokens held by static handles are given back after every other static is gone.
std::array<SizeClass, kClasses>& classes() {
    static auto* c = new std::array<SizeClass, kClasses>();
    return *c;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

} // namespace

void* poolAllocate(std::size_t size) {
    const std::size_t index = classOf(size);
    if (!kPooled || index >= kClasses) return ::operator new(size);
    SizeClass& sc = classes()[index];
    if (FreeBlock* b = sc.free) {
        sc.free = b->next;
        return b;
    }
    const std::size_t block = (index + 1) * kGranule;
    if (sc.unused == sc.end) {
        sc.chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
        sc.unused = sc.chunks.back().get();
        sc.end = sc.unused + kChunkBytes / block * block;
    }
    void* b = sc.unused;
    sc.unused += block;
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
