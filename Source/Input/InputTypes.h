#pragma once
// The reflected types of the input system, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList InputTypes();
}
