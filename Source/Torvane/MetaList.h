#pragma once
// Every reflected type of the game, in the order the types are created, registered and released.
#include <span>

#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  std::span<const MetaListEntry> GetMetaList();
}
