/*
 * Gathers the reflected types of the scripting module, each paired with the name it is listed
 * under, in one static table that is still valid after the function has returned.
 */
#include "Scripting/ScriptingTypes.h"

#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyScriptComponent.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptResource.h"
#include "Scripting/ScriptingSuperSystem.h"

namespace Glimmerfen
{
  MetaTypeList ScriptingTypes()
  {
    static const MetaListEntry kTypes[] = {
        MetaEntry<ScriptResourceFactory>("ScriptResourceFactory"),
        MetaEntry<PyObjectWrapper>("PyObjectWrapper"),
        MetaEntry<PyScriptComponent>("PyScriptComponent"),
        MetaEntry<PyObjectEvent>("PyObjectEvent"),
        MetaEntry<ScriptEvent>("ScriptEvent"),
        MetaEntry<ScriptingSuperSystem>("ScriptingSuperSystem"),
    };
    return kTypes;
  }
}
