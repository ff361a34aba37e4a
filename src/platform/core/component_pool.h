#pragma once
// Size-class pools for components, objects and their life tokens: components of one size sit side by
// side in memory, so the frame loop walks them without waiting on scattered heap blocks, and a template
// copy makes its dozens of small blocks without going through the heap.

#include <cstddef>

namespace platform::detail {

void* poolAllocate(std::size_t size);
void poolFree(void* block, std::size_t size);

/// An allocator over the pools, for the shared blocks of life tokens.
template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { poolFree(block, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace platform::detail
