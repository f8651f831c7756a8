// The real back-end: SDL2 game controllers, given user slots 0 to 3 in the order they are
// plugged in. SDL reads the devices while the window layer pumps its events, so every read
// between two pumps sees the same state.
#include <SDL.h>

#include <algorithm>

#include "Platform/Pad/PadBackend.h"

namespace Platform
{
  namespace XInput
  {
    namespace
    {
      struct ButtonBit
      {
        SDL_GameControllerButton button;
        WORD bit;
      };

      // The one pairing of SDL and XInput buttons, used both by Read and by
      // ButtonFromSdlButtonName. A button left out of it is not reported by Read and has no bit by
      // name.
      constexpr ButtonBit kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
      };

      // XInput keeps the motors running until told otherwise; SDL's rumble needs a duration,
      // so a running motor is renewed before it runs out.
      constexpr Uint32 kRumbleMilliseconds = 1000;

      // Keeps up to four open controllers in slots whose index is the user number. Read and
      // Vibrate both begin with Refresh, so pads that come and go are noticed without handling
      // SDL's events here.
      class SdlPadBackend final : public PadBackend
      {
      public:
        static std::unique_ptr<PadBackend> Create()
        {
          // Ctrl+C in the terminal keeps ending the game, also while a script is stopped in the
          // debugger and nothing reads SDL's events.
          SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
          // SDL counts the starts of a subsystem, and the destructor gives this one back. On
          // failure no object is made, so nothing is given back.
          if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return nullptr;
          // The constructor is private, out of reach of make_unique, so that an object exists only
          // after SDL's controllers have started.
          return std::unique_ptr<PadBackend>(new SdlPadBackend());
        }

        ~SdlPadBackend() override
        {
          // The controllers are closed while the subsystem still runs; shutting it down first
          // would leave the handles dangling.
          for (Slot& slot : m_slots)
            if (slot.controller)
              SDL_GameControllerClose(slot.controller);
          SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }

        bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) override
        {
          Refresh();
          SDL_GameController* controller = m_slots[userIndex].controller;
          if (!controller)
            return false;
          pad = XINPUT_GAMEPAD{};
          for (const ButtonBit& entry : kButtons)
            if (SDL_GameControllerGetButton(controller, entry.button))
              pad.wButtons |= entry.bit;
          pad.bLeftTrigger = TriggerFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
          pad.bRightTrigger = TriggerFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
          pad.sThumbLX = ThumbFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX), false);
          pad.sThumbLY = ThumbFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY), true);
          pad.sThumbRX = ThumbFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX), false);
          pad.sThumbRY = ThumbFromSdlAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY), true);
          // The motors are renewed only from here. If the game stops reading the pad, they run out
          // within kRumbleMilliseconds of the last renewal.
          RenewRumble(m_slots[userIndex]);
          return true;
        }

        bool Vibrate(DWORD userIndex, const XINPUT_VIBRATION& vibration) override
        {
          Refresh();
          Slot& slot = m_slots[userIndex];
          if (!slot.controller)
            return false;
          // Remembered with its start time for RenewRumble. Two zero speeds stop the motors at
          // once and also end the renewals.
          slot.vibration = vibration;
          slot.rumbleSince = SDL_GetTicks();
          SDL_GameControllerRumble(slot.controller, vibration.wLeftMotorSpeed, vibration.wRightMotorSpeed,
                                   kRumbleMilliseconds);
          return true;
        }

      private:
        // A slot is free when its controller is null. The id is SDL's instance id, which stays
        // with a device while it is plugged in, whereas its device index can shift.
        struct Slot
        {
          SDL_GameController* controller = nullptr;
          SDL_JoystickID id = -1;
          XINPUT_VIBRATION vibration{};
          Uint32 rumbleSince = 0;
        };

        SdlPadBackend() = default;

        void RenewRumble(Slot& slot)
        {
          const bool running = slot.vibration.wLeftMotorSpeed != 0 || slot.vibration.wRightMotorSpeed != 0;
          // Renews once half the duration has passed: a rumble begun at 10000 is left alone at
          // 10400 and renewed by a read at 10500, to last until 11500. The unsigned difference
          // stays right when the tick counter wraps.
          if (!running || SDL_GetTicks() - slot.rumbleSince < kRumbleMilliseconds / 2)
            return;
          slot.rumbleSince = SDL_GetTicks();
          SDL_GameControllerRumble(slot.controller, slot.vibration.wLeftMotorSpeed, slot.vibration.wRightMotorSpeed,
                                   kRumbleMilliseconds);
        }

        // Frees the slots of pads pulled out and gives pads plugged in the first free slot.
        void Refresh()
        {
          // Slots are freed first, so a pad plugged in since the last call can take one at once.
          for (Slot& slot : m_slots)
            if (slot.controller && !SDL_GameControllerGetAttached(slot.controller))
            {
              SDL_GameControllerClose(slot.controller);
              // Clears the vibration too, or the next pad in this slot would start with the rumble
              // of the one pulled out.
              slot = Slot{};
            }
          const int count = SDL_NumJoysticks();
          for (int index = 0; index < count; ++index)
          {
            if (!SDL_IsGameController(index))
              continue;
            // Open pads are recognised by instance id, since the index may by now belong to
            // another device.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            const bool known = std::any_of(std::begin(m_slots), std::end(m_slots),
                                           [id](const Slot& slot) { return slot.controller && slot.id == id; });
            if (known)
              continue;
            auto free = std::find_if(std::begin(m_slots), std::end(m_slots),
                                     [](const Slot& slot) { return slot.controller == nullptr; });
            // With four pads open the others wait. The scan runs again on each Refresh, so one of
            // them gets in when a slot is freed.
            if (free == std::end(m_slots))
              return;
            // A controller that fails to open leaves the slot free and is tried again on the next
            // Refresh.
            if (SDL_GameController* controller = SDL_GameControllerOpen(index))
            {
              free->controller = controller;
              free->id = id;
            }
          }
        }

        Slot m_slots[XUSER_MAX_COUNT];
      };
    }

    std::unique_ptr<PadBackend> CreateSdlPadBackend() { return SdlPadBackend::Create(); }

    SHORT ThumbFromSdlAxis(int16_t value, bool isY)
    {
      if (!isY)
        return value;
      // Negating -32768 gives 32768, one more than a SHORT holds, hence the special case. 32767
      // becomes -32767, so a y never reads as -32768.
      return static_cast<SHORT>(value == -32768 ? 32767 : -value);
    }

    // Dropping seven bits maps 32767 to 255, 16384 to 128 and anything below 128 to 0.
    BYTE TriggerFromSdlAxis(int16_t value) { return static_cast<BYTE>(value <= 0 ? 0 : value >> 7); }

    WORD ButtonFromSdlButtonName(const char* name)
    {
      if (!name)
        return 0;
      // A name SDL does not know gives its invalid button, which is not in the table, so the
      // result is 0.
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
      for (const ButtonBit& entry : kButtons)
        if (entry.button == button)
          return entry.bit;
      return 0;
    }
  }
}
