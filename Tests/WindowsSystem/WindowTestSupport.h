#pragma once
// What the window and input tests share: a Core with a clock, a sound system that records what it
// is asked to play, the window system on the headless window layer, a configuration object, and a
// log of the events that reach the Core and the input system.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/FullscreenSwitch.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/SuperSystem.h"
#include "Core/WindowConfig.h"
#include "Meta/MetaRegistration.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowFeed.h"
#include "Platform/Window/WindowHeadless.h"
#include "WindowsSystem/KeyEvent.h"
#include "WindowsSystem/WindowEvents.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace WindowTest
{
  using namespace Glimmerfen;
  namespace Win32 = Platform::Win32;

  // Stands in for the audio system: registered as "AudioSuperSystem" with its "PlaySoundDirect".
  class SoundRecorder : public SuperSystem
  {
  public:
    SoundRecorder();
    void PlaySoundDirect(HashString event);
    static void RegisterMeta(MetaData& meta);

    std::vector<std::string> played;

  protected:
    void vStartUp(ObjectHandle) override {}
    void vShutDown() override {}
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent*) override {}
    void vEndOfFrame() override {}
  };

  // Stands in for the graphics system's swap chain.
  class SwitchRecorder : public FullscreenSwitch
  {
  public:
    std::vector<bool> states;

  protected:
    void vSetFullscreenState(bool fullscreen) override { states.push_back(fullscreen); }
  };

  // Records the events it is connected for, by name, with the fields tests look at.
  class EventLog : public Object
  {
  public:
    struct Key
    {
      std::string name;
      unsigned key;
      int state;
      bool shift, alt, ctrl, space;
    };

    void OnResize(WindowEvent* event);
    void OnKeyTriggered(KeyEvent* event) { Keep("HW_KeyTriggered", *event); }
    void OnKeyHeld(KeyEvent* event) { Keep("HW_KeyHeld", *event); }
    void OnKeyReleased(KeyEvent* event) { Keep("HW_KeyReleased", *event); }
    // Connects the three key events on the sender.
    void ListenForKeys(Object* sender);

    std::vector<WindowEvent> resizes;
    std::vector<Key> keys;

  private:
    void Keep(const char* name, const KeyEvent& event);
  };

  // The types every window test registers, and then those a suite adds.
  std::vector<MetaListEntry> WindowTypes(std::initializer_list<MetaListEntry> more);

  // A Core with a clock, the sound recorder and the window system added in the engine's order,
  // on a fresh headless window layer; the configuration object holds a WindowConfig and a
  // GraphicsConfig.
  class WindowFixture : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The types of the suite; the window tests' own by default.
    virtual std::vector<MetaListEntry> Types();
    // Adds the systems the suite needs between the window system and the sound system.
    virtual void AddMoreSystems() {}

    template <typename T>
    T* Add(T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
      m_core->AddSuperSystem(system);
      return system;
    }

    void StartWindow();
    // One frame of the window's pump.
    void Pump();
    // The message now, as the window procedure gets it.
    Win32::LRESULT Send(Win32::UINT message, Win32::WPARAM wParam = 0, Win32::LPARAM lParam = 0);
    // A key message with the lParam Windows gives it: bit 29 for Alt, bit 30 when it repeats or
    // is released, bit 31 on release.
    static Win32::LPARAM KeyLParam(bool down, bool repeat, bool alt);

    Core* m_core = nullptr;
    WindowSuperSystem* m_window = nullptr;
    SoundRecorder* m_sound = nullptr;
    GameObjectComposition* m_config = nullptr;
    WindowConfig* m_windowConfig = nullptr;
    GraphicsConfig* m_graphicsConfig = nullptr;
    EventLog* m_log = nullptr;
    std::vector<MetaListEntry> m_types;
  };
}
