#pragma once
// The reflected types of the graphics system, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList GraphicsTypes();
}
