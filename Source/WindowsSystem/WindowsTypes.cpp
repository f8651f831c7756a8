/*
 * Lists the window system's reflected types under their names, held in a static array so the
 * returned list can refer to it.
 */
#include "WindowsSystem/WindowsTypes.h"

#include "WindowsSystem/KeyEvent.h"
#include "WindowsSystem/WindowEvents.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace Glimmerfen
{
  MetaTypeList WindowsTypes()
  {
    static const MetaListEntry kTypes[] = {
        MetaEntry<KeyEvent>("KeyEvent"),
        MetaEntry<MouseEvent>("MouseEvent"),
        MetaEntry<WindowEvent>("WindowEvent"),
        MetaEntry<WindowSuperSystem>("WindowSuperSystem"),
    };
    return kTypes;
  }
}
