// The SDL pad back-end over SDL's own virtual controllers: slots in the order pads are plugged
// in, SDL's values in XInput's ranges, and a pad pulled out.
#include <gtest/gtest.h>

#include "Platform/Pad/Pad.h"
#include "Platform/Pad/PadSdlVirtual.h"

namespace
{
  namespace XInput = Platform::XInput;
  namespace Virtual = XInput::SdlVirtualPads;

  // Each test selects the SDL back-end afresh and leaves the headless one selected. The number
  // Plug returns addresses the Virtual calls, while XInput calls take a slot number, so the two
  // must not be mixed.
  class PadSdlTest : public testing::Test
  {
  protected:
    // A failed assertion here makes gtest skip the test body but still run TearDown.
    void SetUp() override { ASSERT_TRUE(XInput::UseSdlPads()); }
    void TearDown() override
    {
      for (int pad : m_plugged)
        Virtual::Unplug(pad);
      XInput::UseHeadlessPads();
    }
    // The closing Update lets the caller's next XInputGetState see the new pad.
    int Plug()
    {
      const int pad = Virtual::Plug();
      EXPECT_GE(pad, 0);
      m_plugged.push_back(pad);
      Virtual::Update();
      return pad;
    }
    // Holds the pads still plugged. A test that pulls one itself must erase it here, or TearDown
    // unplugs it a second time.
    std::vector<int> m_plugged;
  };

  TEST_F(PadSdlTest, AControllerReadsInXInputsRangesWithItsYTurnedUp)
  {
    XInput::XINPUT_STATE state{};
    EXPECT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_DEVICE_NOT_CONNECTED);
    const int pad = Plug();
    ASSERT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    ASSERT_TRUE(Virtual::SetButton(pad, "a", true));
    ASSERT_TRUE(Virtual::SetButton(pad, "dpleft", true));
    ASSERT_TRUE(Virtual::SetButton(pad, "guide", true));  // XInput has no such button
    // Negating -32768 gives 32768, one more than a signed 16-bit stick value holds, so 32767 is
    // expected below.
    ASSERT_TRUE(Virtual::SetAxis(pad, "lefty", -32768));   // full up in SDL's sense
    ASSERT_TRUE(Virtual::SetAxis(pad, "leftx", -20000));
    ASSERT_TRUE(Virtual::SetAxis(pad, "righty", 12000));
    ASSERT_TRUE(Virtual::SetAxis(pad, "righttrigger", 32767));
    ASSERT_TRUE(Virtual::SetAxis(pad, "lefttrigger", 0));  // half way from rest (-32768)
    EXPECT_FALSE(Virtual::SetAxis(pad, "nonsense", 1));
    Virtual::Update();
    ASSERT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
    // An exact match, so the guide button must add no bit of its own.
    EXPECT_EQ(state.Gamepad.wButtons, XInput::XINPUT_GAMEPAD_A | XInput::XINPUT_GAMEPAD_DPAD_LEFT);
    EXPECT_EQ(state.Gamepad.sThumbLY, 32767);
    EXPECT_EQ(state.Gamepad.sThumbLX, -20000);
    EXPECT_EQ(state.Gamepad.sThumbRY, -12000);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 255);
    // 0 lies 32768 steps above rest out of 65535, which is 127.5 of 255. The tolerance accepts 127
    // to 129.
    EXPECT_NEAR(state.Gamepad.bLeftTrigger, 128, 1);  // SDL rounds its half-way value down
    ASSERT_TRUE(Virtual::SetAxis(pad, "lefttrigger", -32768));
    Virtual::Update();
    ASSERT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 0);
    XInput::XINPUT_VIBRATION vibration{30000, 30000};
    EXPECT_EQ(XInput::XInputSetState(0, &vibration), XInput::ERROR_SUCCESS);
    XInput::XINPUT_CAPABILITIES caps{};
    EXPECT_EQ(XInput::XInputGetCapabilities(0, XInput::XINPUT_FLAG_GAMEPAD, &caps), XInput::ERROR_SUCCESS);
  }

  TEST_F(PadSdlTest, PadsTakeTheFirstFreeSlotAndKeepItWhileAnotherIsPulledOut)
  {
    const int first = Plug();
    const int second = Plug();
    // Y is held on the second pad alone, so the buttons tell which pad a slot reads.
    ASSERT_TRUE(Virtual::SetButton(second, "y", true));
    Virtual::Update();
    XInput::XINPUT_STATE state{};
    ASSERT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    ASSERT_EQ(XInput::XInputGetState(1, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XInput::XINPUT_GAMEPAD_Y);

    Virtual::Unplug(first);
    m_plugged.erase(m_plugged.begin());
    Virtual::Update();
    // The remaining pad must not slide down: slot 0 reads as empty and slot 1 still shows Y.
    EXPECT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_DEVICE_NOT_CONNECTED);
    ASSERT_EQ(XInput::XInputGetState(1, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XInput::XINPUT_GAMEPAD_Y);
    // The next pad takes the free slot 0.
    Plug();
    EXPECT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
  }
}
