#pragma once
// Pool blocks of allocators that are gone. Their chunks may still be freed by code that runs
// after the allocator (static destructors); such frees must not reach free().
#include <utility>
#include <vector>

namespace Glimmerfen
{
  std::vector<std::pair<const char*, const char*>>& RetiredPoolRanges();
  bool InRetiredPool(const void* memory);
}
