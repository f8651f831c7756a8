#pragma once
// The basic value types as they head every type list, for code that registers a part of the
// engine's types (tests, benchmarks and tools) without repeating them.
#include <initializer_list>
#include <vector>

#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  namespace Meta
  {
    // "int" to "unsigned __int64", in the order the engine's list gives them.
    std::span<const MetaListEntry> BasicTypeEntries();
    // The basic types followed by the given entries.
    std::vector<MetaListEntry> WithBasicTypes(std::initializer_list<MetaListEntry> rest);
  }
}
