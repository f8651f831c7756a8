// The pad layer on its headless back-end, and SDL's controller values in XInput's ranges.
#include <gtest/gtest.h>

#include "Platform/Pad/Pad.h"
#include "Platform/Pad/PadHeadless.h"

namespace
{
  namespace XInput = Platform::XInput;

  // The headless pads are shared by the process, and these tests count on starting with no pad
  // connected. Switching to them again in TearDown keeps one test's pads and motor speeds from
  // reaching the next.
  class PadLayerTest : public testing::Test
  {
  protected:
    void SetUp() override { XInput::UseHeadlessPads(); }
    void TearDown() override { XInput::UseHeadlessPads(); }
  };

  TEST_F(PadLayerTest, APadThatIsNotThereAndUsersBeyondFourAreNotConnected)
  {
    XInput::XINPUT_STATE state{};
    EXPECT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_DEVICE_NOT_CONNECTED);
    // Users are numbered 0 to 3, so 4 is the first number out of range. Connecting it must have no
    // effect.
    XInput::Headless::SetPadConnected(4, true);
    EXPECT_EQ(XInput::XInputGetState(4, &state), XInput::ERROR_DEVICE_NOT_CONNECTED);
    // User 0 is not connected either, so this answer shows that the null pointer is checked before
    // the connection.
    EXPECT_EQ(XInput::XInputGetState(0, nullptr), XInput::ERROR_BAD_ARGUMENTS);
    XInput::XINPUT_VIBRATION vibration{1, 2};
    EXPECT_EQ(XInput::XInputSetState(2, &vibration), XInput::ERROR_DEVICE_NOT_CONNECTED);
  }

  TEST_F(PadLayerTest, AConnectedPadReadsWhatWasSetAndItsPacketGrowsOnlyOnChange)
  {
    XInput::XINPUT_GAMEPAD pad{};
    pad.wButtons = XInput::XINPUT_GAMEPAD_A;
    pad.bRightTrigger = 200;
    // The two sticks take the ends of the 16-bit range, which would show any clipping or sign
    // change on the way through.
    pad.sThumbLX = -32768;
    pad.sThumbRY = 32767;
    // Setting a state also connects the pad; no SetPadConnected call is needed before the read
    // below succeeds.
    XInput::Headless::SetPadState(1, pad);
    XInput::XINPUT_STATE first{};
    ASSERT_EQ(XInput::XInputGetState(1, &first), XInput::ERROR_SUCCESS);
    EXPECT_EQ(first.Gamepad.wButtons, XInput::XINPUT_GAMEPAD_A);
    EXPECT_EQ(first.Gamepad.bRightTrigger, 200);
    EXPECT_EQ(first.Gamepad.sThumbLX, -32768);
    EXPECT_EQ(first.Gamepad.sThumbRY, 32767);
    XInput::XINPUT_STATE again{};
    XInput::XInputGetState(1, &again);
    // Reading does not count as a change, so a caller can compare packet numbers to skip a state
    // it has already handled.
    EXPECT_EQ(again.dwPacketNumber, first.dwPacketNumber);
    pad.wButtons = 0;
    XInput::Headless::SetPadState(1, pad);
    XInput::XInputGetState(1, &again);
    // One changed state raises the number by exactly one, however many reads came between.
    EXPECT_EQ(again.dwPacketNumber, first.dwPacketNumber + 1);
    XInput::Headless::SetPadConnected(1, false);
    EXPECT_EQ(XInput::XInputGetState(1, &again), XInput::ERROR_DEVICE_NOT_CONNECTED);
  }

  TEST_F(PadLayerTest, WhileDisabledPadsReadAsAtRestAndTheMotorsStop)
  {
    XInput::XINPUT_GAMEPAD pad{};
    pad.wButtons = XInput::XINPUT_GAMEPAD_Y;
    XInput::Headless::SetPadState(0, pad);
    XInput::XINPUT_VIBRATION vibration{40000, 1000};
    ASSERT_EQ(XInput::XInputSetState(0, &vibration), XInput::ERROR_SUCCESS);
    EXPECT_EQ(XInput::Headless::GetPadVibration(0).wLeftMotorSpeed, 40000);
    EXPECT_EQ(XInput::Headless::GetPadVibration(0).wRightMotorSpeed, 1000);

    // While disabled the pad still counts as connected, and the read succeeds with the buttons at
    // rest.
    XInput::XInputEnable(0);
    XInput::XINPUT_STATE state{};
    ASSERT_EQ(XInput::XInputGetState(0, &state), XInput::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    EXPECT_EQ(XInput::Headless::GetPadVibration(0).wLeftMotorSpeed, 0);

    // Enabling brings back both the held button and the motor speed without setting either again,
    // so disabling hides the values and does not erase them.
    XInput::XInputEnable(1);
    XInput::XInputGetState(0, &state);
    EXPECT_EQ(state.Gamepad.wButtons, XInput::XINPUT_GAMEPAD_Y);
    EXPECT_EQ(XInput::Headless::GetPadVibration(0).wLeftMotorSpeed, 40000);
  }

  TEST_F(PadLayerTest, CapabilitiesDescribeAGamepadWithBothMotors)
  {
    XInput::XINPUT_CAPABILITIES caps{};
    EXPECT_EQ(XInput::XInputGetCapabilities(3, XInput::XINPUT_FLAG_GAMEPAD, &caps), XInput::ERROR_DEVICE_NOT_CONNECTED);
    XInput::Headless::SetPadConnected(3, true);
    ASSERT_EQ(XInput::XInputGetCapabilities(3, XInput::XINPUT_FLAG_GAMEPAD, &caps), XInput::ERROR_SUCCESS);
    EXPECT_EQ(caps.Type, XInput::XINPUT_DEVTYPE_GAMEPAD);
    EXPECT_EQ(caps.SubType, XInput::XINPUT_DEVSUBTYPE_GAMEPAD);
    // In the capabilities these fields tell what the motors can do, not how fast they run; the
    // full 16-bit range stands for both being present.
    EXPECT_EQ(caps.Vibration.wLeftMotorSpeed, 0xFFFF);
    EXPECT_EQ(caps.Vibration.wRightMotorSpeed, 0xFFFF);
    // wButtons is a mask of the buttons the pad has, so the test picks out the one bit it asks
    // about.
    EXPECT_EQ(caps.Gamepad.wButtons & XInput::XINPUT_GAMEPAD_A, XInput::XINPUT_GAMEPAD_A);
    // The pad is connected by now, so the refusal can come only from the flag, which is not the
    // gamepad one.
    EXPECT_EQ(XInput::XInputGetCapabilities(3, 2, &caps), XInput::ERROR_BAD_ARGUMENTS);
  }

  // SDL's y axis grows downwards and XInput's upwards, so y changes sign while x passes through.
  // Negating -32768 would give 32768, one more than 16 bits can hold, so it becomes 32767; the
  // other end, 32767, becomes -32767.
  TEST(PadSdlMappingTest, SticksTurnYUpwardsAndTriggersFitOneByte)
  {
    struct Thumb
    {
      int16_t sdl;
      bool isY;
      int16_t xinput;
    };
    for (const Thumb& c : {Thumb{0, false, 0}, Thumb{-32768, false, -32768}, Thumb{32767, false, 32767},
                           Thumb{0, true, 0}, Thumb{-32768, true, 32767}, Thumb{32767, true, -32767},
                           Thumb{1000, true, -1000}})
      EXPECT_EQ(XInput::ThumbFromSdlAxis(c.sdl, c.isY), c.xinput) << c.sdl << (c.isY ? " y" : " x");
    // A trigger goes from 0..32767 down to 0..255, and the expected values are those of dividing
    // by 128 and rounding down: 127 gives 0, 128 gives 1, 16384 gives 128 and 32767 gives 255. A
    // negative reading such as -20 counts as released.
    struct Trigger
    {
      int16_t sdl;
      uint8_t xinput;
    };
    for (const Trigger& c : {Trigger{0, 0}, Trigger{127, 0}, Trigger{128, 1}, Trigger{16384, 128},
                             Trigger{32767, 255}, Trigger{-20, 0}})
      EXPECT_EQ(XInput::TriggerFromSdlAxis(c.sdl), c.xinput) << c.sdl;
  }

  TEST(PadSdlMappingTest, ControllerButtonsBecomeXInputBits)
  {
    // Pairs SDL's name for a button with the XInput bit it should set. A bit of 0 means no button:
    // "guide" has no bit in XInput's public set, and an unknown name gives the same answer, so the
    // caller can combine results without a special case.
    struct Case
    {
      const char* name;
      XInput::WORD bit;
    };
    const Case cases[] = {
      {"a", XInput::XINPUT_GAMEPAD_A},           {"b", XInput::XINPUT_GAMEPAD_B},
      {"x", XInput::XINPUT_GAMEPAD_X},           {"y", XInput::XINPUT_GAMEPAD_Y},
      {"back", XInput::XINPUT_GAMEPAD_BACK},     {"start", XInput::XINPUT_GAMEPAD_START},
      {"leftstick", XInput::XINPUT_GAMEPAD_LEFT_THUMB}, {"rightstick", XInput::XINPUT_GAMEPAD_RIGHT_THUMB},
      {"leftshoulder", XInput::XINPUT_GAMEPAD_LEFT_SHOULDER}, {"rightshoulder", XInput::XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {"dpup", XInput::XINPUT_GAMEPAD_DPAD_UP},  {"dpdown", XInput::XINPUT_GAMEPAD_DPAD_DOWN},
      {"dpleft", XInput::XINPUT_GAMEPAD_DPAD_LEFT}, {"dpright", XInput::XINPUT_GAMEPAD_DPAD_RIGHT},
      {"guide", 0},                              {"nonsense", 0},
    };
    for (const Case& c : cases)
      EXPECT_EQ(XInput::ButtonFromSdlButtonName(c.name), c.bit) << c.name;
  }
}
