// The key script the game replays: its lines, its key names and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Pad/Pad.h"
#include "Platform/Window/Window.h"
#include "Torvane/KeyScript.h"

namespace
{
  using namespace Glimmerfen;
  namespace VK = Platform::Win32::VK;

  // The script mixes in a comment, a blank line and an indented line, none of which may count as a
  // stroke or be refused. Its frames are out of order on purpose: 12 comes last in the file and
  // must still be found.
  TEST(KeyScriptTest, StrokesComeAtTheirFramesInFileOrder)
  {
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(keys.Parse("# the menu\n"
                           "\n"
                           "30 down Enter\n"
                           "  32 up Enter\n"
                           "30 down w\n"
                           "12 down Escape\n",
                           error))
      << error;
    EXPECT_EQ(keys.Size(), 4u);
    // The line for frame 32 stands between the two strokes of frame 30, so the lookup has to
    // gather them by frame and keep their file order.
    const auto at30 = keys.StrokesAt(30);
    ASSERT_EQ(at30.size(), 2u);
    EXPECT_EQ(at30[0].virtualKey, VK::RETURN);
    EXPECT_TRUE(at30[0].down);
    // Virtual key codes of letters equal the upper-case ASCII codes, so a lower-case name must be
    // folded.
    EXPECT_EQ(at30[1].virtualKey, 'W');
    const auto at32 = keys.StrokesAt(32);
    ASSERT_EQ(at32.size(), 1u);
    EXPECT_FALSE(at32[0].down);
    EXPECT_EQ(keys.StrokesAt(12).at(0).virtualKey, VK::ESCAPE);
    EXPECT_TRUE(keys.StrokesAt(31).empty());
  }

  TEST(KeyScriptTest, KeyNamesGiveTheirVirtualKeys)
  {
    // A result of 0 stands for an unknown name. F0 and F13 lie just outside the accepted range,
    // and "Return" is refused because the script's name for that key is "Enter".
    const struct
    {
      const char* name;
      int virtualKey;
    } cases[] = {
      {"a", 'A'}, {"Z", 'Z'}, {"7", '7'}, {"Space", VK::SPACE}, {"Up", VK::UP}, {"Right", VK::RIGHT},
      {"F1", VK::F1}, {"F12", VK::F12}, {"F13", 0}, {"F0", 0}, {"Return", 0}, {"?", 0}, {"", 0},
    };
    for (const auto& c : cases)
      EXPECT_EQ(VirtualKeyFromName(c.name), c.virtualKey) << c.name;
  }

  TEST(KeyScriptTest, PadButtonsAreNamedByPadAndButton)
  {
    namespace X = Platform::XInput;
    const struct
    {
      const char* name;
      bool known;
      int pad;
      unsigned button;
    } cases[] = {
      {"Pad0.A", true, 0, X::XINPUT_GAMEPAD_A},         {"Pad3.Start", true, 3, X::XINPUT_GAMEPAD_START},
      {"Pad1.Up", true, 1, X::XINPUT_GAMEPAD_DPAD_UP},  {"Pad2.Right", true, 2, X::XINPUT_GAMEPAD_DPAD_RIGHT},
      {"Pad4.A", false, -1, 0},                         {"Pad0.Z", false, -1, 0},
      {"Pad0.", false, -1, 0},                          {"Pad0A", false, -1, 0},
    };
    for (const auto& c : cases)
    {
      // These starting values are also what the refused cases expect. "Pad0.Z" would therefore
      // fail here if the parser stored pad 0 before finding out that the button is unknown.
      int pad = -1;
      unsigned button = 0;
      EXPECT_EQ(PadButtonFromName(c.name, pad, button), c.known) << c.name;
      EXPECT_EQ(pad, c.pad) << c.name;
      EXPECT_EQ(button, c.button) << c.name;
    }
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(keys.Parse("7 down Pad1.B\n9 up Pad1.B\n", error)) << error;
    const auto at7 = keys.StrokesAt(7);
    ASSERT_EQ(at7.size(), 1u);
    EXPECT_EQ(at7[0].pad, 1);
    EXPECT_EQ(at7[0].button, unsigned(X::XINPUT_GAMEPAD_B));
    // A pad stroke carries no virtual key, so 0 tells it apart from a keyboard stroke.
    EXPECT_EQ(at7[0].virtualKey, 0);
    EXPECT_TRUE(at7[0].down);
    EXPECT_FALSE(keys.StrokesAt(9).at(0).down);
  }

  TEST(KeyScriptTest, AMalformedLineIsRefusedWithItsNumberAndLeavesNothing)
  {
    // The first case starts with a valid line, so the zero size checked below proves that strokes
    // parsed before the bad line are dropped too. The last frame number is too large for 32 bits
    // and must be refused, not wrapped.
    const struct
    {
      const char* text;
      const char* errorPart;
    } cases[] = {
      {"1 down A\nx down A\n", "line 2: the frame must be a whole number"},
      {"-3 down A\n", "line 1: the frame must be"},
      {"5 press A\n", "expected \"down\" or \"up\""},
      {"5 down\n", "unknown key \"\""},
      {"5 down Hyper\n", "unknown key \"Hyper\""},
      {"5 down Pad7.A\n", "unknown key \"Pad7.A\""},
      {"5 down A B\n", "unexpected \"B\""},
      {"99999999999 down A\n", "below 1000000000"},
    };
    for (const auto& c : cases)
    {
      KeyScript keys;
      std::string error;
      EXPECT_FALSE(keys.Parse(c.text, error)) << c.text;
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_EQ(keys.Size(), 0u);
    }
  }

  TEST(KeyScriptTest, AFileThatCannotBeReadIsAnError)
  {
    KeyScript keys;
    std::string error;
    EXPECT_FALSE(keys.Load("/nonexistent/Flow.keys", error));
    EXPECT_NE(error.find("cannot read the key script \"/nonexistent/Flow.keys\""), std::string::npos) << error;
  }
}
