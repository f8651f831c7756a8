#pragma once
// Every reflected type of the game, in the order the types are created, registered and released.
#include <span>

#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  std::span<const MetaListEntry> GetMetaList();
  // The subsystems' type lists the game's list draws its entries from, lowest layer first.
  std::span<const MetaTypeList> GetSubsystemTypeLists();
}
