#pragma once
// The reflected types of the core: objects, spaces, components, events, clocks, configurations
// and the core's systems, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList CoreTypes();
}
