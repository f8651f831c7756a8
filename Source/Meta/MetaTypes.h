#pragma once
// The reflected types reflection itself builds: the basic value types, the text types, the
// reflection's own types and HashString, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList MetaTypes();
}
