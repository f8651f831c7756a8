#pragma once
// The keyboard as device 4: one bit per key code, set while the key is up. It learns of keys from
// the key events the window sends the input system, and reports on each poll the keys released
// (buttonState 0) and pressed (buttonState 1) since the poll before.
#include <cstdint>

#include "Input/InputDevice.h"

namespace Glimmerfen
{
  class KeyEvent;

  class KeyboardDevice : public InputDevice
  {
  public:
    static constexpr unsigned kWords = 5;
    static constexpr unsigned kKeyBits = kWords * 32;
    static constexpr unsigned kDeviceNumber = 4;

    KeyboardDevice();

    // A released event lifts the key, a triggered one presses it; held events and codes beyond
    // the table change nothing.
    void OnKeyEvent(KeyEvent* event);

    static void RegisterMeta(MetaData& meta);

  protected:
    // Connects OnKeyEvent to "HW_KeyTriggered" and "HW_KeyReleased" on the input system.
    void vInitDevice() override;
    void vPoll(InputDeviceChanges& changes) override;
    bool vIsButtonUp(unsigned button) override;
    bool vIsButtonDown(unsigned button) override;
    bool vIsConnected() override { return true; }
    unsigned vGetDeviceNum() override { return kDeviceNumber; }
    void vResetState() override;

  private:
    uint32_t m_current[kWords];
    uint32_t m_previous[kWords];
  };
}
