#pragma once
// Size-class pools for components: components of one size sit side by side in memory, so the
// frame loop walks them without waiting on scattered heap blocks.

#include <cstddef>

namespace platform::detail {

void* poolAllocate(std::size_t size);
void poolFree(void* block, std::size_t size);

} // namespace platform::detail
