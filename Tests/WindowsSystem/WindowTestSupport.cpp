/*
 * Sets up a small Core around the window system for each test and takes it apart afterwards. SetUp
 * registers the suite's types, creates the Core and its systems, then builds the configuration and
 * the log; a test may still edit the configuration before StartWindow hands it over. After that,
 * Send delivers messages and Pump runs a frame, while the recorders keep copies of what reached
 * them for the test to compare.
 */
#include "WindowTestSupport.h"

#include <algorithm>
#include <cstring>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/SubSystem.h"
#include "Core/Transform.h"
#include "Core/GameClock.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/WinGameClock.h"
#include "Math/Vector3.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "WindowsSystem/WindowsTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Utilities/Allocator.h"

namespace WindowTest
{
  SoundRecorder::SoundRecorder()
  {
    SetName("AudioSuperSystem");
    // Looks up the registered type, so RegisterMetaTypes has to run before a recorder is created.
    SetMeta(Glimmerfen::GetMeta<SoundRecorder>());
  }

  void SoundRecorder::PlaySoundDirect(HashString event) { played.emplace_back(event.GetCString()); }

  void SoundRecorder::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SoundRecorder>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<SoundRecorder>>()
      .Method<&SoundRecorder::PlaySoundDirect>("PlaySoundDirect")
      .Register();
  }

  void EventLog::OnResize(WindowEvent* event) { resizes.push_back(*event); }

  void EventLog::ListenForKeys(Object* sender)
  {
    ConnectMember(sender, "HW_KeyTriggered", this, &EventLog::OnKeyTriggered);
    ConnectMember(sender, "HW_KeyHeld", this, &EventLog::OnKeyHeld);
    ConnectMember(sender, "HW_KeyReleased", this, &EventLog::OnKeyReleased);
  }

  void EventLog::Keep(const char* name, const KeyEvent& event)
  {
    keys.push_back({name, event.key, event.state, event.shiftPressed, event.altPressed, event.ctrlPressed,
                    event.spacePressed});
  }

  std::vector<MetaListEntry> WindowTypes(std::initializer_list<MetaListEntry> more)
  {
    std::vector<MetaListEntry> types =
        JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), WindowsTypes()}, {MetaEntry<SoundRecorder>("AudioSuperSystem")});
    // A test's own entry takes the place of a listed one of its name.
    for (const MetaListEntry& entry : more)
    {
      // Names are compared as text, and the list is searched again for each entry, so of two added
      // entries with one name the later wins.
      auto same = std::find_if(types.begin(), types.end(),
                               [&](const MetaListEntry& listed) { return std::strcmp(listed.name, entry.name) == 0; });
      if (same != types.end())
        *same = entry;
      else
        types.push_back(entry);
    }
    return types;
  }

  std::vector<MetaListEntry> WindowFixture::Types() { return WindowTypes({}); }

  void WindowFixture::SetUp()
  {
    Win32::UseHeadlessWindows();
    m_types = Types();
    // Has to come before the systems: SoundRecorder's constructor and Add both ask for registered
    // types.
    RegisterMetaTypes(m_types);
    m_core = GF_NEW(Core)();
    // Both counter functions return constants, so real time never enters a test through this
    // clock.
    m_core->SetGameClock(
      GF_NEW(WinGameClock)(WinGameClock::Counter{[] { return int64_t{0}; }, [] { return int64_t{1000000000}; }}));
    Add(GF_NEW(Factory)());
    m_window = Add(GF_NEW(WindowSuperSystem)());
    // At this point m_window is set, but m_sound and m_config are still null for an override.
    AddMoreSystems();
    m_sound = Add(GF_NEW(SoundRecorder)());

    m_config = GF_NEW(GameObjectComposition)();
    m_config->SetName("GameCoreConfig");
    m_windowConfig = GF_NEW(WindowConfig)();
    m_graphicsConfig = GF_NEW(GraphicsConfig)();
    m_config->AddChild(m_windowConfig);
    m_config->AddChild(m_graphicsConfig);
    m_windowConfig->title = HashString("Window Test");
    m_windowConfig->width = 640;
    m_windowConfig->height = 480;

    m_log = GF_NEW(EventLog)();
    ConnectMember(static_cast<Object*>(m_core), "HW_WindowResize", m_log, &EventLog::OnResize);
  }

  void WindowFixture::TearDown()
  {
    FullscreenSwitch::Install(nullptr);
    if (m_core)
      m_core->ShutDown();
    // Deleted only after ShutDown, so an event sent while the systems stop still finds a live
    // receiver.
    GF_DELETE(m_log);
    GF_DELETE(m_config);
    ReleaseMetaTypes();
    Win32::UseHeadlessWindows();
  }

  void WindowFixture::StartWindow() { m_window->StartUp(m_config->GetHandle()); }

  void WindowFixture::Pump()
  {
    // Updates the window system directly with a fixed step; the Core's other systems get no frame
    // from this.
    UpdateEvent update(0.016f);
    m_window->Update(&update);
  }

  Win32::LRESULT WindowFixture::Send(Win32::UINT message, Win32::WPARAM wParam, Win32::LPARAM lParam)
  {
    return Win32::SendMessageA(m_window->GetWindowHandle(), message, wParam, lParam);
  }

  Win32::LPARAM WindowFixture::KeyLParam(bool down, bool repeat, bool alt)
  {
    // The low bits hold a repeat count of 1. A first press gives 1; a release with Alt sets bits
    // 29, 30 and 31 and gives 0xE0000001, whatever repeat says.
    Win32::LPARAM lParam = 1;
    if (alt)
      lParam |= Win32::KF_ALTDOWN_BIT;
    if (repeat || !down)
      lParam |= Win32::KF_REPEAT_BIT;
    if (!down)
      lParam |= Win32::KF_UP_BIT;
    return lParam;
  }
}
