#pragma once
// The gamepad services the engine takes from XInput 1.3, under XInput's names and with its
// numbers and ranges: the state of users 0 to 3 (buttons, triggers 0 to 255, sticks -32768 to
// 32767 with y up), enable, vibration and capabilities. The real back-end reads SDL2 game
// controllers; the headless one, active until another is chosen, serves states a test sets
// (PadHeadless.h).
#include <cstdint>

namespace Platform
{
  namespace XInput
  {
    using DWORD = uint32_t;
    using WORD = uint16_t;
    using BYTE = uint8_t;
    using SHORT = int16_t;
    using BOOL = int;

    struct XINPUT_GAMEPAD
    {
      WORD wButtons;
      BYTE bLeftTrigger;
      BYTE bRightTrigger;
      SHORT sThumbLX;
      SHORT sThumbLY;
      SHORT sThumbRX;
      SHORT sThumbRY;
    };

    struct XINPUT_STATE
    {
      DWORD dwPacketNumber;
      XINPUT_GAMEPAD Gamepad;
    };
    static_assert(sizeof(XINPUT_STATE) == 16, "laid out as XInput's");

    struct XINPUT_VIBRATION
    {
      WORD wLeftMotorSpeed;   // the low-frequency motor
      WORD wRightMotorSpeed;  // the high-frequency motor
    };

    struct XINPUT_CAPABILITIES
    {
      BYTE Type;
      BYTE SubType;
      WORD Flags;
      XINPUT_GAMEPAD Gamepad;  // the resolution of each control (every bit of what it has set)
      XINPUT_VIBRATION Vibration;
    };

    constexpr DWORD XUSER_MAX_COUNT = 4;
    constexpr DWORD ERROR_SUCCESS = 0;
    constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
    constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
    constexpr DWORD XINPUT_FLAG_GAMEPAD = 0x00000001;
    constexpr BYTE XINPUT_DEVTYPE_GAMEPAD = 0x01;
    constexpr BYTE XINPUT_DEVSUBTYPE_GAMEPAD = 0x01;

    constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
    constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
    constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
    constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
    constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
    constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
    constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
    constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
    constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
    constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
    constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
    constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
    constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
    constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

    // While disabled, every connected pad reads as neutral and vibration stops.
    void XInputEnable(BOOL enable);
    DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
    DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);
    DWORD XInputGetCapabilities(DWORD userIndex, DWORD flags, XINPUT_CAPABILITIES* capabilities);

    // Back-ends. The headless one serves until another is chosen.
    // Switches to SDL2 game controllers; false (and the headless back-end stays) when SDL's game
    // controller support cannot start.
    bool UseSdlPads();
    // Back to a fresh headless back-end: no pad connected.
    void UseHeadlessPads();

    // SDL's controller values in XInput's ranges, for the SDL back-end and its tests.
    // A stick's x as it is; its y turned upwards, -32768 (full down in SDL) becoming 32767.
    SHORT ThumbFromSdlAxis(int16_t value, bool isY);
    // A trigger from SDL's 0..32767 to 0..255 (negative values read as 0).
    BYTE TriggerFromSdlAxis(int16_t value);
    // The XInput button of an SDL game controller button named as SDL names them ("a", "back",
    // "dpup", "leftshoulder", ...); 0 for those XInput lacks ("guide") and unknown names.
    WORD ButtonFromSdlButtonName(const char* name);
  }
}
