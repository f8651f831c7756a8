#pragma once
// The reflected types of the game's own components and events, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList GameLogicTypes();
}
