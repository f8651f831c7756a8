#pragma once
// Colliders come from the engine allocator under the source name and line the engine's
// allocation reports have always shown for them, whatever file builds them now.
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  template <typename T, typename... Args>
  T* NewTagged(const char* file, int line, Args... args)
  {
    return new (EngineAllocate(sizeof(T), file, line), file, line) T(args...);
  }
}
