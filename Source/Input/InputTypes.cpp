/*
 * Lists the input types for reflection, with InputDevice ahead of KeyboardDevice, which derives
 * from it.
 */
#include "Input/InputTypes.h"

#include "Input/Gamepad.h"
#include "Input/InputDevice.h"
#include "Input/InputEvents.h"
#include "Input/InputSuperSystem.h"
#include "Input/KeyboardDevice.h"

namespace Glimmerfen
{
  MetaTypeList InputTypes()
  {
    // Static, so the entries outlive the call even if the returned list only refers to them.
    static const MetaListEntry kTypes[] = {
        MetaEntry<InputDevice>("InputDevice"),
        MetaEntry<Gamepad>("Gamepad"),
        MetaEntry<KeyboardDevice>("KeyboardDevice"),
        MetaEntry<HardwareInputEvent>("HardwareInputEvent"),
        MetaEntry<HardwareInputConnectionEvent>("HardwareInputConnectionEvent"),
        MetaEntry<InputSuperSystem>("InputSuperSystem"),
    };
    return kTypes;
  }
}
