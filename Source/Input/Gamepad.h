#pragma once
// One XInput pad as devices 0 to 3. Its buttons are XInput's button bits, plus a bit for each
// trigger off its rest; its sticks are reported while deflected beyond the dead zone.
#include "Input/InputDevice.h"
#include "Platform/Pad/Pad.h"

namespace Glimmerfen
{
  class Gamepad : public InputDevice
  {
  public:
    static constexpr unsigned TriggerLeft = 0x10000;
    static constexpr unsigned TriggerRight = 0x20000;
    static constexpr unsigned StickLeft = 0x40000;
    static constexpr unsigned StickRight = 0x80000;
    static constexpr float kStickDeadZone = 7000.0f;
    static constexpr unsigned kButtonBits = 18;

    // Takes the next XInput user from the process-wide counter.
    Gamepad();
    // The counter starts again at user 0 (before a set of four pads is made).
    static void ResetUserCounter();

    const Platform::XInput::XINPUT_STATE& GetPadState() const { return m_padState; }
    unsigned GetCurrent() const { return m_current; }
    unsigned GetPrevious() const { return m_previous; }
    // The left stick for StickLeft, the right for any other code; zero inside the dead zone.
    Vector3 GetStick(unsigned stick) const;

    static void RegisterMeta(MetaData& meta);

  protected:
    // XInputEnable(TRUE).
    void vInitDevice() override;
    void vPoll(InputDeviceChanges& changes) override;
    bool vIsButtonUp(unsigned button) override { return (button & ~m_current) != 0; }
    bool vIsButtonDown(unsigned button) override { return (button & m_current) != 0; }
    bool vIsConnected() override;
    unsigned vGetDeviceNum() override { return m_userIndex; }
    void vResetState() override { m_current = 0; }

  private:
    Platform::XInput::XINPUT_STATE m_padState{};
    unsigned m_current = 0;
    unsigned m_previous = 0;
    bool m_connected = false;
    unsigned m_userIndex;
  };
}
