#pragma once
// The reflected math value types, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList MathTypes();
}
