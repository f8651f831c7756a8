#pragma once
// The reflected types of scripting, in the order the game's list gives them.
#include "Meta/MetaRegistration.h"

namespace Glimmerfen
{
  MetaTypeList ScriptingTypes();
}
