#pragma once
// The input system: four pads and the keyboard, polled once a frame; every change goes out
// through the Core as an event, and scripts ask directly whether a button is pressed or held and
// where a stick or trigger stands. Device 0 also answers to a few keys (J, K, U, I for the face
// buttons, W, A, S, D for the stick, Q and E for the triggers), so the game can be played
// without a pad.
#include <vector>

#include "Core/SuperSystem.h"
#include "Input/InputDeviceChanges.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class InputDevice;
  class KeyEvent;
  class KeyboardDevice;

  class InputSuperSystem : public SuperSystem
  {
  public:
    static constexpr unsigned kPads = 4;
    static constexpr unsigned kKeyboard = 4;
    static constexpr unsigned kDevices = 5;

    // Becomes the process-wide instance; makes pads 0 to 3 and then the keyboard.
    InputSuperSystem();
    ~InputSuperSystem() override;

    // The instance the constructor set; null when there is none.
    static InputSuperSystem* GetInstance();

    bool ButtonIsPressed(unsigned device, unsigned button);
    bool ButtonIsHeld(unsigned device, unsigned button);
    float GetTrigger(unsigned device, unsigned trigger);
    Vector3 GetStick(unsigned device, unsigned stick);
    float GetStickX(unsigned device, unsigned stick);
    float GetStickY(unsigned device, unsigned stick);
    float GetStickZ(unsigned device, unsigned stick);
    void Clear();
    bool MouseClicked();

    void OnKeyEvent(KeyEvent* event);
    void DispatchDeviceChanges(const InputDeviceChanges& changes, unsigned deviceType, unsigned deviceNum);

    const std::vector<InputDevice*>& GetDevices() const { return m_devices; }
    KeyboardDevice* GetKeyboard() const;

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle configuration) override;
    void vShutDown() override {}
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent* event) override;
    void vEndOfFrame() override {}

  private:
    // True for a device number the system has; a bad one from a script is reported.
    bool CheckDevice(const char* function, unsigned device);
    bool KeyDown(unsigned key) const;

    std::vector<InputDevice*> m_devices;
    InputDeviceChanges m_changes;
  };
}
