#include "Platform/Window/ErrorBoxSdl.h"

#include <SDL.h>

#include "Platform/ErrorBoxConsole.h"

namespace Platform
{
  namespace Win32
  {
    namespace
    {
      constexpr int kIdYes = 6;
      constexpr int kIdNo = 7;
      constexpr int kIdCancel = 2;
    }

    BoxAnswer SdlErrorBox::Show(const ErrorBoxRequest& request)
    {
      // Windows lists them Yes, No, Cancel from the left; SDL's X11 box lays the array out from
      // the right unless told otherwise, so the order flag keeps them as Windows does.
      const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"},
        {0, kIdNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"},
      };
      SDL_MessageBoxData data{};
      data.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
      data.window = m_parent ? SDL_GetWindowFromID(m_parent) : nullptr;
      data.title = request.caption ? request.caption : "Break!";
      data.message = request.text ? request.text : "";
      data.numbuttons = 3;
      data.buttons = buttons;
      int pressed = -1;
      if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return GetConsoleErrorBox().Show(request);
      switch (pressed)
      {
        case kIdYes: return BoxAnswer::Yes;
        case kIdCancel: return BoxAnswer::Cancel;
        default: return BoxAnswer::No;  // No, or the box closed without a button
      }
    }
  }
}
