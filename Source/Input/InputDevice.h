#pragma once
// The base of the input devices: four pads and the keyboard, addressed by number (pads 0 to 3,
// the keyboard 4).
#include "Core/Object.h"
#include "Input/InputDeviceChanges.h"

namespace Glimmerfen
{
  class InputDevice : public Object
  {
  public:
    static constexpr unsigned kTypeUnspecified = 3;
    static constexpr unsigned kTypeHardware = 2;  // pads and keyboard alike

    // A device without a type (3) is reported; it keeps the type.
    explicit InputDevice(unsigned deviceType = kTypeUnspecified);

    void InitDevice() { vInitDevice(); }
    void Poll(InputDeviceChanges& changes) { vPoll(changes); }
    bool IsButtonUp(unsigned button) { return vIsButtonUp(button); }
    bool IsButtonDown(unsigned button) { return vIsButtonDown(button); }
    bool IsConnected() { return vIsConnected(); }
    unsigned GetDeviceNum() { return vGetDeviceNum(); }
    void ResetState() { vResetState(); }

    unsigned GetDeviceType() const { return m_deviceType; }

    static void RegisterMeta(MetaData& meta);

  protected:
    virtual void vInitDevice() = 0;
    virtual void vPoll(InputDeviceChanges& changes) = 0;
    virtual bool vIsButtonUp(unsigned button) = 0;
    virtual bool vIsButtonDown(unsigned button) = 0;
    virtual bool vIsConnected() = 0;
    virtual unsigned vGetDeviceNum() = 0;
    virtual void vResetState() = 0;

    unsigned m_deviceType;
  };
}
