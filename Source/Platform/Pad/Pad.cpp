/*
 * Puts the XInput calls on top of one replaceable back-end. A single static State holds the
 * back-end, the enable flag and, for each user, the last pad reported, its packet number and the
 * vibration last asked for. A read goes to the back-end, is made neutral while disabled, and is
 * then compared with the last report to decide the packet number. Choosing another back-end starts
 * all of this state afresh.
 */
#include "Platform/Pad/Pad.h"

#include "Platform/Pad/PadBackend.h"

namespace Platform
{
  namespace XInput
  {
    namespace
    {
      struct State
      {
        std::unique_ptr<PadBackend> backend = CreateHeadlessPadBackend();
        bool enabled = true;
        XINPUT_GAMEPAD last[XUSER_MAX_COUNT] = {};
        DWORD packet[XUSER_MAX_COUNT] = {};
        XINPUT_VIBRATION vibration[XUSER_MAX_COUNT] = {};
      };

      State& S()
      {
        // Built on the first call, so the headless back-end exists from the first use of the layer
        // on.
        static State state;
        return state;
      }

      bool SamePad(const XINPUT_GAMEPAD& a, const XINPUT_GAMEPAD& b)
      {
        return a.wButtons == b.wButtons && a.bLeftTrigger == b.bLeftTrigger && a.bRightTrigger == b.bRightTrigger &&
               a.sThumbLX == b.sThumbLX && a.sThumbLY == b.sThumbLY && a.sThumbRX == b.sThumbRX &&
               a.sThumbRY == b.sThumbRY;
      }

      void Reset(std::unique_ptr<PadBackend> backend)
      {
        State& s = S();
        // The new back-end is already built when this assignment destroys the old one, so the old
        // destructor must not undo what the new constructor set up.
        s.backend = std::move(backend);
        s.enabled = true;
        for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user)
        {
          s.last[user] = XINPUT_GAMEPAD{};
          s.packet[user] = 0;
          s.vibration[user] = XINPUT_VIBRATION{};
        }
      }
    }

    void XInputEnable(BOOL enable)
    {
      State& s = S();
      const bool enabled = enable != 0;
      if (s.enabled == enabled)
        return;
      s.enabled = enabled;
      // Disabling stops the motors; enabling gives back the vibration last asked for.
      for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user)
        s.backend->Vibrate(user, enabled ? s.vibration[user] : XINPUT_VIBRATION{});
    }

    DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state)
    {
      if (!state)
        return ERROR_BAD_ARGUMENTS;
      if (userIndex >= XUSER_MAX_COUNT)
        return ERROR_DEVICE_NOT_CONNECTED;
      State& s = S();
      XINPUT_GAMEPAD pad{};
      if (!s.backend->Read(userIndex, pad))
        return ERROR_DEVICE_NOT_CONNECTED;
      // Neutral before the comparison below, so disabling while a button is held counts as a
      // change.
      if (!s.enabled)
        pad = XINPUT_GAMEPAD{};
      // The packet number moves only when the reported pad differs. With A held over three reads
      // it goes from 0 to 1 once; the release makes it 2.
      if (!SamePad(pad, s.last[userIndex]))
      {
        s.last[userIndex] = pad;
        ++s.packet[userIndex];
      }
      state->dwPacketNumber = s.packet[userIndex];
      state->Gamepad = pad;
      return ERROR_SUCCESS;
    }

    DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration)
    {
      if (!vibration)
        return ERROR_BAD_ARGUMENTS;
      if (userIndex >= XUSER_MAX_COUNT)
        return ERROR_DEVICE_NOT_CONNECTED;
      State& s = S();
      XINPUT_GAMEPAD ignored{};
      // Read serves here only to learn whether a pad answers; its values are dropped.
      if (!s.backend->Read(userIndex, ignored))
        return ERROR_DEVICE_NOT_CONNECTED;
      // Kept while disabled too, so that XInputEnable can send it later.
      s.vibration[userIndex] = *vibration;
      if (s.enabled)
        s.backend->Vibrate(userIndex, *vibration);
      return ERROR_SUCCESS;
    }

    DWORD XInputGetCapabilities(DWORD userIndex, DWORD flags, XINPUT_CAPABILITIES* capabilities)
    {
      if (!capabilities || (flags & ~XINPUT_FLAG_GAMEPAD) != 0)
        return ERROR_BAD_ARGUMENTS;
      if (userIndex >= XUSER_MAX_COUNT)
        return ERROR_DEVICE_NOT_CONNECTED;
      XINPUT_GAMEPAD ignored{};
      if (!S().backend->Read(userIndex, ignored))
        return ERROR_DEVICE_NOT_CONNECTED;
      XINPUT_CAPABILITIES caps{};
      caps.Type = XINPUT_DEVTYPE_GAMEPAD;
      caps.SubType = XINPUT_DEVSUBTYPE_GAMEPAD;
      // The fourteen button bits of Pad.h together: 0xF000 for A, B, X and Y, 0x0300 for the
      // shoulders, 0x00FF for the rest.
      caps.Gamepad.wButtons = 0xF3FF;
      caps.Gamepad.bLeftTrigger = caps.Gamepad.bRightTrigger = 0xFF;
      caps.Gamepad.sThumbLX = caps.Gamepad.sThumbLY = caps.Gamepad.sThumbRX = caps.Gamepad.sThumbRY =
        static_cast<SHORT>(0xFFC0);
      caps.Vibration = XINPUT_VIBRATION{0xFFFF, 0xFFFF};
      *capabilities = caps;
      return ERROR_SUCCESS;
    }

    bool UseSdlPads()
    {
      S();  // the first back-end is made before the one that replaces it, not after
      std::unique_ptr<PadBackend> sdl = CreateSdlPadBackend();
      if (!sdl)
        return false;
      // Reached only with a working back-end; on failure the one in use and its state stay
      // untouched.
      Reset(std::move(sdl));
      return true;
    }

    void UseHeadlessPads()
    {
      S();  // the first back-end is made before the one that replaces it, not after
      Reset(CreateHeadlessPadBackend());
    }
  }
}
