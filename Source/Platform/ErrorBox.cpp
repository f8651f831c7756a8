/*
 * Stores the installed box without owning it; the installer keeps it alive.
 */
#include "Platform/ErrorBox.h"

#include "Platform/ErrorBoxConsole.h"

namespace Platform
{
  namespace
  {
    ErrorBox* g_box = nullptr;
  }

  ErrorBox& GetErrorBox() { return g_box ? *g_box : GetConsoleErrorBox(); }
  void SetErrorBox(ErrorBox* box) { g_box = box; }
}
