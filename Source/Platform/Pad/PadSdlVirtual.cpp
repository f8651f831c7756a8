/*
 * Attaches virtual joysticks to SDL and keeps an open handle to each under a number of its own.
 * Buttons and axes are set through that handle by SDL's controller names, and SDL applies the new
 * values at its next update, which Update triggers. Plug works only while SDL's game controller
 * subsystem is running.
 */
#include "Platform/Pad/PadSdlVirtual.h"

#include <SDL.h>

#include <map>

namespace Platform
{
  namespace XInput
  {
    namespace SdlVirtualPads
    {
      namespace
      {
        std::map<int, SDL_Joystick*>& Pads()
        {
          static std::map<int, SDL_Joystick*> pads;
          return pads;
        }
        // Numbers are not used again after Unplug, so an old number finds nothing instead of a
        // newer pad.
        int g_next = 0;

        SDL_Joystick* Find(int pad)
        {
          auto it = Pads().find(pad);
          return it == Pads().end() ? nullptr : it->second;
        }
      }

      int Plug()
      {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
          return -1;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One axis and one button for each value of SDL's controller enums, so SetAxis and
        // SetButton can pass an enum value straight on as the joystick's index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (deviceIndex < 0)
          return -1;
        // Opened here only to set its values; the back-end opens it as a controller of its own.
        SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
        if (!joystick)
          return -1;
        Pads()[g_next] = joystick;
        return g_next++;
      }

      void Unplug(int pad)
      {
        SDL_Joystick* joystick = Find(pad);
        if (!joystick)
          return;
        // Taken before the close, after which the handle is no longer valid. Detaching needs the
        // current device index, which is looked up by this id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        Pads().erase(pad);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
          if (SDL_JoystickGetDeviceInstanceID(index) == id)
          {
            SDL_JoystickDetachVirtual(index);
            break;
          }
      }

      bool SetButton(int pad, const char* button, bool down)
      {
        SDL_Joystick* joystick = Find(pad);
        // A null name becomes the invalid button, so the check below covers it along with unknown
        // names.
        const SDL_GameControllerButton which = button ? SDL_GameControllerGetButtonFromString(button)
                                                      : SDL_CONTROLLER_BUTTON_INVALID;
        if (!joystick || which == SDL_CONTROLLER_BUTTON_INVALID)
          return false;
        return SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0) == 0;
      }

      bool SetAxis(int pad, const char* axis, int16_t value)
      {
        SDL_Joystick* joystick = Find(pad);
        const SDL_GameControllerAxis which = axis ? SDL_GameControllerGetAxisFromString(axis) : SDL_CONTROLLER_AXIS_INVALID;
        if (!joystick || which == SDL_CONTROLLER_AXIS_INVALID)
          return false;
        return SDL_JoystickSetVirtualAxis(joystick, which, value) == 0;
      }

      void Update() { SDL_GameControllerUpdate(); }
    }
  }
}
