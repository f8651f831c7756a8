// The input system over the headless pads and the window's keys: the events of each poll, their
// order, and the queries scripts make.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/EventDispatcher.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Input/Gamepad.h"
#include "Input/InputEvents.h"
#include "Input/InputSuperSystem.h"
#include "Input/KeyboardDevice.h"
#include "Platform/Pad/Pad.h"
#include "Platform/Pad/PadHeadless.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "WindowTestSupport.h"

namespace WindowTest
{
  namespace
  {
    namespace XInput = Platform::XInput;
    namespace VK = Win32::VK;

    // Every input event that reaches the Core, as one line each.
    class InputLog : public Object
    {
    public:
      void OnInput(HardwareInputEvent* e)
      {
        char line[128];
        // The expected lines are compared as text, so the formats matter: %#x puts 0x before the
        // button, and %g writes a whole stick value such as 20000 without a fraction.
        std::snprintf(line, sizeof(line), "input type %u device %u button %#x state %u dir %g %g", e->deviceType,
                      e->deviceNum, e->button, e->buttonState, static_cast<double>(e->dirX),
                      static_cast<double>(e->dirY));
        lines.emplace_back(line);
      }
      void OnConnection(HardwareInputConnectionEvent* e)
      {
        lines.push_back("connection type " + std::to_string(e->deviceType) + " device " + std::to_string(e->deviceNum) +
                        (e->deviceConnected ? " in" : " out"));
      }
      // Hands over the lines and leaves the list empty, so the next call shows only what came
      // since.
      std::vector<std::string> Take() { return std::exchange(lines, {}); }
      std::vector<std::string> lines;
    };

    // The line OnInput makes for a button. The type is 2 for the keyboard as well; only the device
    // number tells them apart. Device 4 with button 84 gives "input type 2 device 4 button 0x54
    // ...".
    std::string Button(unsigned device, unsigned button, unsigned state)
    {
      char line[128];
      std::snprintf(line, sizeof(line), "input type 2 device %u button %#x state %u dir 0 0", device, button, state);
      return line;
    }

    class InputSuperSystemTest : public WindowFixture
    {
    protected:
      std::vector<MetaListEntry> Types() override
      {
        return WindowTypes({
          MetaEntry<InputDevice>("InputDevice"),
          MetaEntry<Gamepad>("Gamepad"),
          MetaEntry<KeyboardDevice>("KeyboardDevice"),
          MetaEntry<HardwareInputEvent>("HardwareInputEvent"),
          MetaEntry<HardwareInputConnectionEvent>("HardwareInputConnectionEvent"),
          MetaEntry<InputSuperSystem>("InputSuperSystem"),
        });
      }
      void AddMoreSystems() override
      {
        // Switched over before the input system exists, so it never polls the pads of the machine
        // running the tests.
        XInput::UseHeadlessPads();
        m_input = Add(GF_NEW(InputSuperSystem)());
      }
      // The log is connected last, after the window and the input system have started, so a test
      // sees only the events of its own frames.
      void SetUp() override
      {
        WindowFixture::SetUp();
        StartWindow();
        m_input->StartUp(m_config->GetHandle());
        m_events = GF_NEW(InputLog)();
        ConnectMember(static_cast<Object*>(m_core), "HardwareInputEvent", m_events, &InputLog::OnInput);
        ConnectMember(static_cast<Object*>(m_core), "HardwareInputConnectionEvent", m_events, &InputLog::OnConnection);
      }
      void TearDown() override
      {
        // The base fixture goes first, so the log is still alive should an event be sent while the
        // systems shut down.
        WindowFixture::TearDown();
        GF_DELETE(m_events);
        XInput::UseHeadlessPads();
      }

      // One frame: the window's pump, then the input poll.
      void Frame()
      {
        // Keys that were fed reach the input system only through the pump. Polling first would
        // report them one frame late.
        Pump();
        UpdateEvent update(0.016f);
        m_input->Update(&update);
      }
      void Key(int virtualKey, bool down) { Win32::Feed::Key(m_window->GetWindowHandle(), {virtualKey, down}); }
      // Also plugs the pad in: the first frame after it sends a connection event. Tests that do
      // not want that event set an idle pad, run a frame and throw the log away.
      static void SetPad(unsigned user, XInput::WORD buttons, uint8_t left = 0, uint8_t right = 0, int16_t lx = 0,
                         int16_t ly = 0, int16_t rx = 0, int16_t ry = 0)
      {
        XInput::Headless::SetPadState(user, XInput::XINPUT_GAMEPAD{buttons, left, right, lx, ly, rx, ry});
      }

      InputSuperSystem* m_input = nullptr;
      InputLog* m_events = nullptr;
    };

    TEST_F(InputSuperSystemTest, APadPluggedInSendsOneConnectionEventAndTheKeyboardNone)
    {
      // No pad is plugged in and the keyboard is always there, so the first poll has nothing to
      // tell.
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
      XInput::Headless::SetPadConnected(3, true);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{"connection type 2 device 3 in"}));
      // Only a change is reported; a pad that stays connected is silent.
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
      XInput::Headless::SetPadConnected(3, false);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{"connection type 2 device 3 out"}));
    }

    TEST_F(InputSuperSystemTest, APadPressIsStateZeroAndItsReleaseStateOne)
    {
      // Plugs in an idle pad, so that its connection event is out of the way before the press.
      SetPad(0, 0);
      Frame();
      m_events->Take();
      SetPad(0, XInput::XINPUT_GAMEPAD_A);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(0, 0x1000, 0)}));
      EXPECT_TRUE(m_input->ButtonIsPressed(0, 0x1000));
      // The same pad state polled again: no event, and "pressed" turns into "held" after one poll.
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
      EXPECT_FALSE(m_input->ButtonIsPressed(0, 0x1000));
      EXPECT_TRUE(m_input->ButtonIsHeld(0, 0x1000));
      SetPad(0, 0);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(0, 0x1000, 1)}));
      EXPECT_FALSE(m_input->ButtonIsHeld(0, 0x1000));
    }

    TEST_F(InputSuperSystemTest, AKeyPressIsStateOneOnDeviceFourAndItsReleaseStateZero)
    {
      Key('T', true);
      Frame();
      // The states are the reverse of a pad's: a key sends 1 when it goes down and 0 when it comes
      // up. Code that handles both has to look at the device.
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(4, 84, 1)}));
      EXPECT_TRUE(m_input->ButtonIsHeld(4, 'T'));
      EXPECT_TRUE(m_input->ButtonIsPressed(4, 'T'));
      // No repeat while the key stays down.
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
      Key('T', false);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(4, 84, 0)}));
      EXPECT_FALSE(m_input->ButtonIsHeld(4, 'T'));
    }

    TEST_F(InputSuperSystemTest, AKeyPressedAndReleasedBetweenTwoPollsLeavesNothingToReport)
    {
      // Both changes arrive in one pump, so at the poll the key is up as it was at the poll
      // before, and no event is due.
      Key('P', true);
      Key('P', false);
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
    }

    TEST_F(InputSuperSystemTest, WithinAPollReleasesComeBeforePressesInAscendingCodes)
    {
      // Brought down a frame earlier, so that its release falls into the same poll as the two
      // presses.
      Key('B', true);
      Frame();
      m_events->Take();
      // Z is fed before A, yet A, code 65, is reported before Z, code 90: the order comes from the
      // codes and not from the time of the press.
      Key('Z', true);
      Key('A', true);
      Key('B', false);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(4, 'B', 0), Button(4, 'A', 1), Button(4, 'Z', 1)}));
    }

    TEST_F(InputSuperSystemTest, PadsComeFirstInOrderThenTheKeyboardAndEachPadConnectsPressesReleasesAndSticks)
    {
      // Pad 1 is set before pad 0 to show that the events follow the device numbers. Its two
      // buttons come out in ascending bits, 0x0001 before 0x2000.
      SetPad(1, XInput::XINPUT_GAMEPAD_B | XInput::XINPUT_GAMEPAD_DPAD_UP);
      SetPad(0, XInput::XINPUT_GAMEPAD_X, 0, 0, 0, 0, 20000, -20000);
      Key('K', true);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{
                                    "connection type 2 device 0 in", Button(0, 0x4000, 0),
                                    "input type 2 device 0 button 0x80000 state 2 dir 20000 -20000",
                                    "connection type 2 device 1 in", Button(1, 0x0001, 0), Button(1, 0x2000, 0),
                                    Button(4, 'K', 1)}));
      // Y replaces both buttons, which gives one press and two releases in a single poll. A pad
      // sends its presses first, where the keyboard sends its releases first. The stick of pad 0
      // has not moved but is reported again; K, still down, is not.
      SetPad(1, XInput::XINPUT_GAMEPAD_Y);
      Frame();
      EXPECT_EQ(m_events->Take(),
                (std::vector<std::string>{"input type 2 device 0 button 0x80000 state 2 dir 20000 -20000",
                                          Button(1, 0x8000, 0), Button(1, 0x0001, 1), Button(1, 0x2000, 1)}));
    }

    TEST_F(InputSuperSystemTest, ADeflectedStickIsReportedEveryFrameAndOneInsideTheDeadZoneNever)
    {
      struct Case
      {
        int16_t x, y;
        bool reported;
      };
      SetPad(2, 0);
      Frame();
      m_events->Take();
      // The dead zone is round, not one limit per axis: 5000, 5000 has a length of about 7071 and
      // is reported, while 4000, 4000 with about 5657 is not. A length of 7000 is still inside and
      // 7001 is out. The first case stands twice because an unmoved stick has to be reported
      // again.
      for (const Case c : {Case{10000, 0, true}, Case{10000, 0, true}, Case{5000, 5000, true}, Case{4000, 4000, false},
                           Case{0, -7000, false}, Case{0, -7001, true}})
      {
        // The pad stays plugged in from the frame above, so no connection line mixes with the
        // stick's.
        SetPad(2, 0, 0, 0, c.x, c.y);
        Frame();
        std::vector<std::string> expected;
        if (c.reported)
        {
          char line[128];
          std::snprintf(line, sizeof(line), "input type 2 device 2 button 0x40000 state 2 dir %d %d", c.x, c.y);
          expected.emplace_back(line);
        }
        EXPECT_EQ(m_events->Take(), expected) << c.x << "," << c.y;
      }
    }

    TEST_F(InputSuperSystemTest, TriggersOffTheirRestArePressedOnce)
    {
      SetPad(0, 0);
      Frame();
      m_events->Take();
      // Triggers are sent as buttons, 0x10000 and 0x20000, with state 0 for a press as for the
      // pad's other buttons.
      SetPad(0, 0, 128, 128);
      Frame();
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(0, 0x10000, 0), Button(0, 0x20000, 0)}));
      // Unlike a stick, a trigger that stays where it is sends nothing more.
      Frame();
      EXPECT_TRUE(m_events->Take().empty());
      // The query gives the position as a fraction of the largest byte: 128 / 255 is about 0.5.
      EXPECT_FLOAT_EQ(m_input->GetTrigger(0, 0x20000), 128.0f / 255.0f);
      EXPECT_FLOAT_EQ(m_input->GetTrigger(0, 0x10000), 128.0f / 255.0f);
    }

    TEST_F(InputSuperSystemTest, TheKeysStandInForPadZero)
    {
      // No pad is plugged in. Asked for device 0, the system reads these four keys as button
      // 0x1000, trigger 0x20000 and stick 0x40000.
      Key('J', true);
      Key('E', true);
      Key('A', true);
      Key('W', true);
      for (int frame = 0; frame < 3; ++frame)
      {
        Frame();
        // Pressed for as long as the key is down, unlike a pad's button.
        EXPECT_TRUE(m_input->ButtonIsPressed(0, 0x1000)) << frame;
        EXPECT_TRUE(m_input->ButtonIsHeld(0, 0x1000)) << frame;
      }
      // A button that none of the four keys stands for stays up.
      EXPECT_FALSE(m_input->ButtonIsPressed(0, 0x2000));
      EXPECT_FLOAT_EQ(m_input->GetTrigger(0, 0x20000), 1.0f);
      EXPECT_FLOAT_EQ(m_input->GetTrigger(0, 0x10000), 0.0f);
      // A key has no middle position, so a stick made from keys is at -1, 0 or 1.
      EXPECT_FLOAT_EQ(m_input->GetStickX(0, 0x40000), -1.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickY(0, 0x40000), 1.0f);
      // A is still down, so the two keys ask for opposite directions, and the device number
      // decides which of them wins.
      Key('D', true);
      Frame();
      EXPECT_FLOAT_EQ(m_input->GetStickX(0, 0x40000), -1.0f);  // A is asked first on pad 0
      EXPECT_FLOAT_EQ(m_input->GetStickX(4, 0), 1.0f);         // D wins on the keyboard
      // W is still down too and gives y = 1.
      const Vector3 stick = m_input->GetStick(4, 0);
      EXPECT_FLOAT_EQ(stick.x, 1.0f);
      EXPECT_FLOAT_EQ(stick.y, 1.0f);
      EXPECT_FLOAT_EQ(stick.z, 0.0f);
    }

    TEST_F(InputSuperSystemTest, PadSticksScaleToAboutOneAndZIsAlwaysZero)
    {
      // The two ends of the 16-bit range on the left stick; the right one at 3000, 3000 has a
      // length of about 4243, under the dead zone's 7000.
      SetPad(0, 0, 0, 0, 32767, -32768, 3000, 3000);
      Frame();
      // Dividing by 32768 makes the lowest value exactly -1 and leaves the highest just short of
      // 1.
      EXPECT_FLOAT_EQ(m_input->GetStickX(0, 0x40000), 32767.0f / 32768.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickY(0, 0x40000), -1.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickX(0, 0x80000), 0.0f);  // inside the dead zone
      EXPECT_FLOAT_EQ(m_input->GetStickZ(0, 0x40000), 0.0f);
      // GetStick gives the pad's raw numbers, where GetStickX and GetStickY scale them. Callers
      // must not mix the two.
      const Vector3 raw = m_input->GetStick(0, 0x40000);
      EXPECT_FLOAT_EQ(raw.x, 32767.0f);
      EXPECT_FLOAT_EQ(raw.y, -32768.0f);
    }

    TEST_F(InputSuperSystemTest, DeviceNumbersAndKeyCodesOutsideTheirRangeAreReportedAndReadAsNothing)
    {
      Frame();
      // Devices are numbered 0 to 4, so 5 is the first number out of range. Each query up to the
      // reports makes one report and returns false or zero.
      EXPECT_FALSE(m_input->ButtonIsPressed(5, 0x1000));
      EXPECT_FALSE(m_input->ButtonIsHeld(77, 0x1000));
      EXPECT_FLOAT_EQ(m_input->GetTrigger(5, 0x20000), 0.0f);
      const Vector3 stick = m_input->GetStick(5, 0x40000);
      EXPECT_FLOAT_EQ(stick.x, 0.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickX(6, 0), 0.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickY(6, 0), 0.0f);
      EXPECT_FLOAT_EQ(m_input->GetStickZ(6, 0), 0.0f);
      const std::vector<GfTest::Report> reports = GfTest::TakeReports();
      // Two button queries, one trigger, one whole stick and three single axes. The whole stick is
      // reported once and not once per axis.
      ASSERT_EQ(reports.size(), 7u);
      for (const GfTest::Report& report : reports)
      {
        EXPECT_EQ(report.level, 0);
        EXPECT_NE(report.message.find("There is no input device"), std::string::npos);
      }
      // The keyboard has no triggers, and keys beyond its table are up.
      EXPECT_FLOAT_EQ(m_input->GetTrigger(4, 0x20000), 0.0f);
      EXPECT_FALSE(m_input->ButtonIsHeld(4, 5000));
      // The largest code there is: a range check that first added to it or made it signed could
      // let it through.
      EXPECT_FALSE(m_input->ButtonIsPressed(4, 0xFFFFFFFFu));
      // A strange key on a known device is simply up; only an unknown device is worth a report.
      EXPECT_TRUE(GfTest::TakeReports().empty());
    }

    TEST_F(InputSuperSystemTest, AKeyEventAScriptSendsWithAKeyBeyondTheTableChangesNothing)
    {
      KeyEvent event;
      // Sent straight to the input system's dispatcher, past the window, so the code has not been
      // filtered by anything before it.
      event.key = 100000;
      event.state = KeyTriggered;
      m_input->GetDispatcher()->Dispatch("HW_KeyTriggered", &event, 0.0f);
      // The release is sent as well, since clearing a bit beyond the table would do as much harm
      // as setting one.
      event.state = KeyReleased;
      m_input->GetDispatcher()->Dispatch("HW_KeyReleased", &event, 0.0f);
      event.key = 159;  // the last bit of the keyboard's words
      event.state = KeyTriggered;
      m_input->GetDispatcher()->Dispatch("HW_KeyTriggered", &event, 0.0f);
      Frame();
      // Only the key at the edge of the table arrives; the two events for 100000 left no trace.
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(4, 159, 1)}));
      EXPECT_TRUE(m_input->ButtonIsHeld(4, 159));
    }

    TEST_F(InputSuperSystemTest, ClearForgetsEveryPressedButton)
    {
      SetPad(0, XInput::XINPUT_GAMEPAD_A);
      Key('G', true);
      Frame();
      m_events->Take();
      // Takes effect at once, without a poll, as the next two checks show.
      m_input->Clear();
      EXPECT_FALSE(m_input->ButtonIsHeld(0, 0x1000));
      EXPECT_FALSE(m_input->ButtonIsHeld(4, 'G'));
      // There is no second connection event: Clear forgets the buttons but not that the pad is
      // plugged in. G would need a new key event to count as down again.
      Frame();
      // The pad is read again and its button is new; the keyboard forgot G without a report.
      EXPECT_EQ(m_events->Take(), (std::vector<std::string>{Button(0, 0x1000, 0)}));
    }

    TEST_F(InputSuperSystemTest, TheMouseIsClickedWhileEitherButtonIsDown)
    {
      EXPECT_FALSE(m_input->MouseClicked());
      // The right button alone is enough.
      Win32::Feed::MouseButton(m_window->GetWindowHandle(), VK::RBUTTON, true);
      Frame();
      EXPECT_TRUE(m_input->MouseClicked());
      Win32::Feed::MouseButton(m_window->GetWindowHandle(), VK::RBUTTON, false);
      Frame();
      EXPECT_FALSE(m_input->MouseClicked());
    }

    TEST_F(InputSuperSystemTest, EventsMadeByReflectionStartWithNoDeviceType)
    {
      auto* input = static_cast<HardwareInputEvent*>(Glimmerfen::GetMeta<HardwareInputEvent>()->New());
      // 3 is the value of an event that no device has filled in; pads and keyboard send 2.
      EXPECT_EQ(input->deviceType, 3u);
      // All bits set, so an unfilled event cannot be taken for button 0.
      EXPECT_EQ(input->button, 0xFFFFFFFFu);
      EXPECT_EQ(input->buttonState, 0u);
      void* instance = input;
      // The metadata made the instance, so the metadata deletes it.
      Glimmerfen::GetMeta<HardwareInputEvent>()->Delete(instance);
      auto* connection =
        static_cast<HardwareInputConnectionEvent*>(Glimmerfen::GetMeta<HardwareInputConnectionEvent>()->New());
      EXPECT_EQ(connection->deviceType, 3u);
      EXPECT_FALSE(connection->deviceConnected);
      instance = connection;
      Glimmerfen::GetMeta<HardwareInputConnectionEvent>()->Delete(instance);
      // The field can be found by its name, so code that knows only the metadata can reach it.
      const Meta::MemberRecord* button = Glimmerfen::GetMeta<HardwareInputEvent>()->GetMember("button");
      ASSERT_NE(button, nullptr);
    }

    TEST_F(InputSuperSystemTest, DevicesArePadsZeroToThreeAndThenTheKeyboard)
    {
      ASSERT_EQ(m_input->GetDevices().size(), 5u);
      // The position in the list is the device number, which is what lets the queries take a
      // number and the events report one.
      for (unsigned device = 0; device < 5; ++device)
      {
        EXPECT_EQ(m_input->GetDevices()[device]->GetDeviceNum(), device);
        // The keyboard gives the same type as the pads, so the type does not tell them apart.
        EXPECT_EQ(m_input->GetDevices()[device]->GetDeviceType(), 2u);
      }
      EXPECT_TRUE(m_input->GetDevices()[4]->IsConnected());
      // No pad has been plugged in, yet all four have their place in the list; a missing pad does
      // not shift the keyboard from 4.
      EXPECT_FALSE(m_input->GetDevices()[0]->IsConnected());
      EXPECT_EQ(InputSuperSystem::GetInstance(), m_input);
    }

    // The least that can be created: it fills in the virtual functions with fixed answers and
    // never sets a type.
    class UntypedDevice : public InputDevice
    {
    protected:
      void vInitDevice() override {}
      void vPoll(InputDeviceChanges&) override {}
      bool vIsButtonUp(unsigned) override { return true; }
      bool vIsButtonDown(unsigned) override { return false; }
      bool vIsConnected() override { return false; }
      unsigned vGetDeviceNum() override { return 9; }
      void vResetState() override {}
    };

    TEST_F(InputSuperSystemTest, ADeviceWithoutATypeIsReportedAndKeepsIt)
    {
      UntypedDevice device;
      // The report comes from the base class constructor, so creating the object is enough; it is
      // never added to the input system or polled.
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::InputDevice::InputDevice",
                                        "Input Device created without specifying a type! "));
      // The type stays at 3, the same "none" that an unfilled event starts with, and the device
      // can still be used.
      EXPECT_EQ(device.GetDeviceType(), 3u);
    }
  }
}
