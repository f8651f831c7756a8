// Key messages to key codes and key events: the key table, the triggered-held-released cycle,
// the system keys and the modifier flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "WindowTestSupport.h"
#include "WindowsSystem/KeyCode.h"
#include "WindowsSystem/KeyboardState.h"

namespace WindowTest
{
  namespace
  {
    namespace VK = Win32::VK;

    // Stands in for the input system, which key events are sent to.
    class InputStandIn : public SuperSystem
    {
    public:
      // The name and the meta are set by hand here, before the fixture adds the object to the
      // core.
      InputStandIn()
      {
        SetName("Input");
        SetMeta(Glimmerfen::GetMeta<InputStandIn>());
      }
      static void RegisterMeta(MetaData& meta)
      {
        Meta::TypeBuilder<InputStandIn>(meta).Base<SuperSystem>().HandleConverter<SuperSystemHandleConverter<InputStandIn>>().Register();
      }

    protected:
      void vStartUp(ObjectHandle) override {}
      void vShutDown() override {}
      void vStartOfFrame() override {}
      void vUpdate(UpdateEvent*) override {}
      void vEndOfFrame() override {}
    };

    // Key tests on a started window with an input system present. Strikes go into the window
    // layer's queue, and nothing reaches the log or the key table until Pump runs.
    class KeyboardStateTest : public WindowFixture
    {
    protected:
      std::vector<MetaListEntry> Types() override { return WindowTypes({MetaEntry<InputStandIn>("InputSuperSystem")}); }
      void AddMoreSystems() override { m_input = Add(GF_NEW(InputStandIn)()); }
      void SetUp() override
      {
        // The base set-up comes first, since the steps after it use the systems it creates. The
        // keyboard state is fetched last because it belongs to the window system that StartWindow
        // starts.
        WindowFixture::SetUp();
        StartWindow();
        m_log->ListenForKeys(m_input);
        m_keys = m_window->GetKeyboardState();
      }

      // A key the user strikes, through the window layer's queue and the pump.
      void Strike(int virtualKey, bool down, bool repeat = false, bool alt = false)
      {
        // Only queues the stroke. Several strikes before one Pump are handled in that order within
        // the same pump.
        Win32::Feed::KeyStroke stroke{virtualKey, down};
        stroke.repeat = repeat;
        stroke.altDown = alt;
        Win32::Feed::Key(m_window->GetWindowHandle(), stroke);
      }

      // Gives one string per logged event, the event name and the key code, such as
      // "HW_KeyTriggered 84" for a pressed T. Comparing the whole list checks order and number at
      // once.
      std::vector<std::string> Names() const
      {
        std::vector<std::string> names;
        for (const EventLog::Key& key : m_log->keys)
          names.push_back(key.name + " " + std::to_string(key.key));
        return names;
      }

      InputStandIn* m_input = nullptr;
      KeyboardState* m_keys = nullptr;
    };

    struct KeyCase
    {
      int virtualKey;
      KeyCode key;
    };

    TEST(KeyCodeTest, EveryKeyOfTheTableHasItsCodeAndOthersHaveNone)
    {
      // The keys listed as kNoKey include near misses: the left Shift key has no code although
      // plain SHIFT has 150, and a lower-case 'a' is not the virtual key of the letter A.
      std::vector<KeyCase> cases = {
        {VK::SPACE, 32},      {VK::OEM_PLUS, 43},   {VK::OEM_COMMA, 44}, {VK::OEM_MINUS, 45},  {VK::OEM_PERIOD, 46},
        {VK::OEM_2, 47},      {VK::OEM_1, 59},      {VK::OEM_4, 91},     {VK::OEM_5, 92},      {VK::OEM_6, 93},
        {VK::UP, 128},        {VK::DOWN, 129},      {VK::LEFT, 130},     {VK::RIGHT, 131},     {VK::DELETE, 144},
        {VK::BACK, 145},      {VK::HOME, 146},      {VK::END, 147},      {VK::OEM_3, 148},     {VK::TAB, 149},
        {VK::SHIFT, 150},     {VK::MENU, 151},      {VK::CONTROL, 152},  {VK::CAPITAL, 153},   {VK::RETURN, 154},
        {VK::ESCAPE, 155},    {VK::PRIOR, 156},     {VK::NEXT, 157},
        // without a code
        {'0', kNoKey},        {VK::INSERT, kNoKey}, {VK::NUMPAD5, kNoKey}, {VK::OEM_7, kNoKey}, {VK::LWIN, kNoKey},
        {VK::LSHIFT, kNoKey}, {0, kNoKey},          {0xFF, kNoKey},       {'a', kNoKey},
      };
      // Letters keep their value: 'A' is 65 both as virtual key and as key code.
      for (int letter = 'A'; letter <= 'Z'; ++letter)
        cases.push_back({letter, static_cast<KeyCode>(letter)});
      // Starts at '1', as '0' is among the keys without a code.
      for (int digit = '1'; digit <= '9'; ++digit)
        cases.push_back({digit, static_cast<KeyCode>(digit)});
      // F1 to F12 take 132 to 143, which fills the gap between RIGHT at 131 and DELETE at 144. F10
      // is 132 + 9 = 141.
      for (int f = 0; f < 12; ++f)
        cases.push_back({VK::F1 + f, 132u + static_cast<KeyCode>(f)});
      for (const KeyCase& c : cases)
        EXPECT_EQ(KeyCodeFromVirtualKey(c.virtualKey), c.key) << "virtual key " << c.virtualKey;
    }

    TEST_F(KeyboardStateTest, AHeldKeyIsTriggeredThenHeldOnEachRepeatThenReleased)
    {
      // Shift goes down first and stays down, so the four events of the T key that follow must
      // carry the shift flag.
      Strike(VK::SHIFT, true);
      Strike('T', true);
      Strike('T', true, true);
      Strike('T', true, true);
      Strike('T', false);
      Pump();
      EXPECT_EQ(Names(), (std::vector<std::string>{"HW_KeyTriggered 150", "HW_KeyTriggered 84", "HW_KeyHeld 84",
                                                   "HW_KeyHeld 84", "HW_KeyReleased 84"}));
      // Starts at 1 to leave out the press of Shift itself.
      for (std::size_t i = 1; i < m_log->keys.size(); ++i)
      {
        EXPECT_TRUE(m_log->keys[i].shift) << i;
        EXPECT_FALSE(m_log->keys[i].ctrl || m_log->keys[i].alt || m_log->keys[i].space) << i;
      }
      EXPECT_EQ(m_log->keys[1].state, KeyTriggered);
      EXPECT_EQ(m_log->keys[2].state, KeyHeld);
      EXPECT_EQ(m_log->keys[4].state, KeyReleased);
    }

    TEST_F(KeyboardStateTest, ATriggeredKeyBecomesHeldInTheNextFrame)
    {
      Strike('W', true);
      Pump();
      EXPECT_EQ(m_keys->GetKeyState('W'), KeyTriggered);
      // No message is waiting for this pump. The change from triggered to held comes from the
      // frame going by, not from a repeat of the key.
      Pump();
      EXPECT_EQ(m_keys->GetKeyState('W'), KeyHeld);
      Strike('W', false);
      Pump();
      EXPECT_EQ(m_keys->GetKeyState('W'), KeyReleased);
      EXPECT_EQ(m_keys->GetKeyState('Q'), KeyReleased);
    }

    TEST_F(KeyboardStateTest, TheDigitZeroSendsNothingAndOneSendsFortyNine)
    {
      Strike('0', true);
      Strike('0', false);
      Strike('1', true);
      Pump();
      // 49 is '1'. The press and release of '0' leave no trace, as that key has no code.
      EXPECT_EQ(Names(), (std::vector<std::string>{"HW_KeyTriggered 49"}));
    }

    TEST_F(KeyboardStateTest, SystemKeysSendAltAndF10AsKeyCodesAndOthersAsTheirVirtualKey)
    {
      // Keys struck while Alt is down arrive as system keys, and so does F10 without Alt. Alt and
      // F10 are sent with their key codes, 151 and 141. The others keep their virtual key: LEFT
      // goes out as 37, not as its code 130, and W as 87. OEM_1 is 0xBA, or 186, and sends
      // nothing.
      Strike(VK::MENU, true, false, true);
      Strike(VK::MENU, false);
      Strike(VK::F10, true);
      Strike(VK::F10, false);
      Strike(VK::MENU, true, false, true);
      Strike(VK::LEFT, true, false, true);
      Strike(VK::LEFT, false, false, true);
      Strike('W', true, false, true);
      Strike(VK::OEM_1, true, false, true);  // 0xBA: above every key code
      Strike(VK::MENU, false);
      Pump();
      EXPECT_EQ(Names(), (std::vector<std::string>{"HW_KeyTriggered 151", "HW_KeyReleased 151", "HW_KeyTriggered 141",
                                                   "HW_KeyReleased 141", "HW_KeyTriggered 151", "HW_KeyTriggered 37",
                                                   "HW_KeyReleased 37", "HW_KeyTriggered 87", "HW_KeyReleased 151"}));
      // Entry 5 is the press of LEFT, made while Alt was held.
      EXPECT_TRUE(m_log->keys[5].alt);
    }

    TEST_F(KeyboardStateTest, ASystemKeyRepeatStaysTriggered)
    {
      Strike(VK::MENU, true, false, true);
      Strike(VK::MENU, true, true, true);
      Pump();
      // The two differ here: both events say triggered, while the table entry has moved on to
      // held.
      EXPECT_EQ(Names(), (std::vector<std::string>{"HW_KeyTriggered 151", "HW_KeyTriggered 151"}));
      EXPECT_EQ(m_keys->GetKeyState(151), KeyHeld);
    }

    TEST_F(KeyboardStateTest, ModifierFlagsFollowEitherHandsKeyAsOfTheMessage)
    {
      // Alt, Shift and Control each have a left and a right key. The right one is used here to
      // show that it sets the same flag and sends the same code, 152.
      Win32::Feed::KeyStroke rightCtrl{VK::CONTROL, true};
      rightCtrl.rightHand = true;
      rightCtrl.ctrlDown = true;
      Win32::Feed::Key(m_window->GetWindowHandle(), rightCtrl);
      Strike(VK::SPACE, true);
      Strike('K', true);
      rightCtrl.down = false;
      Win32::Feed::Key(m_window->GetWindowHandle(), rightCtrl);
      Strike('L', true);
      Pump();
      ASSERT_EQ(Names(), (std::vector<std::string>{"HW_KeyTriggered 152", "HW_KeyTriggered 32", "HW_KeyTriggered 75",
                                                   "HW_KeyReleased 152", "HW_KeyTriggered 76"}));
      // The messages were queued together before the pump, with Control already up again at the
      // end. K still sees it pressed and L does not, so the flags belong to the moment of each
      // message and not to the time it is handled. Space is not released, so both letters carry
      // it.
      EXPECT_TRUE(m_log->keys[2].ctrl);
      EXPECT_TRUE(m_log->keys[2].space);
      EXPECT_FALSE(m_log->keys[2].shift);
      EXPECT_FALSE(m_log->keys[4].ctrl);
      EXPECT_TRUE(m_log->keys[4].space);
    }

    // One step of the cycle: the table entry before, the state the event brings, and the entry
    // expected afterwards.
    struct ApplyCase
    {
      int entry;
      int eventState;
      int after;
    };

    TEST(KeyboardStateApplyTest, AnEventMovesTheEntryAlongTheCycle)
    {
      // The three states crossed with the three event states, nine in all. A held event on a
      // released entry counts as the first press and gives triggered; a second triggered event on
      // a triggered entry gives held.
      const ApplyCase cases[] = {
        {KeyReleased, KeyTriggered, KeyTriggered}, {KeyReleased, KeyHeld, KeyTriggered},
        {KeyReleased, KeyReleased, KeyReleased},   {KeyTriggered, KeyTriggered, KeyHeld},
        {KeyTriggered, KeyHeld, KeyHeld},          {KeyTriggered, KeyReleased, KeyReleased},
        {KeyHeld, KeyTriggered, KeyHeld},          {KeyHeld, KeyHeld, KeyHeld},
        {KeyHeld, KeyReleased, KeyReleased},
      };
      for (const ApplyCase& c : cases)
      {
        int table[kKeyCodeCount] = {};
        table[65] = c.entry;
        KeyEvent event;
        event.key = 65;
        event.state = c.eventState;
        KeyboardState::ApplyKeyEvent(table, event);
        EXPECT_EQ(table[65], c.after) << c.entry << " with " << c.eventState;
        // Only the table changes; the event keeps the state it came with.
        EXPECT_EQ(event.state, c.eventState);
      }
      int table[kKeyCodeCount] = {};
      KeyEvent outside;
      // Far beyond the table, whose last valid index is kKeyCodeCount - 1.
      outside.key = 5000;
      outside.state = KeyTriggered;
      KeyboardState::ApplyKeyEvent(table, outside);  // must not write outside the table
      EXPECT_EQ(table[kKeyCodeCount - 1], 0);
    }

    TEST_F(KeyboardStateTest, AKeyEventWithoutAnInputSystemIsReportedAndNotSent)
    {
      // With the core shut down there is no input system to find, so the lookup made for the event
      // fails.
      m_core->ShutDown();
      m_core = nullptr;
      KeyboardState lonely;
      lonely.SendKeyEvent('A', KeyTriggered);
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::GetSuperSystem", "No sytem to return"));
      // The table is updated even though the event could not be sent.
      EXPECT_EQ(lonely.GetKeyState('A'), KeyTriggered);
      // Without a key nothing is looked up, or the missing system would be reported a second time.
      lonely.SendKeyEvent(kNoKey, KeyTriggered);
      EXPECT_TRUE(GfTest::TakeReports().empty());
    }

    TEST_F(KeyboardStateTest, AMadeKeyEventHasNoKeyAndIsReleased)
    {
      KeyEvent* made = static_cast<KeyEvent*>(Glimmerfen::GetMeta<KeyEvent>()->New());
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->key, kNoKey);
      EXPECT_EQ(made->state, KeyReleased);
      EXPECT_EQ(made->table, nullptr);
      EXPECT_FALSE(made->shiftPressed || made->altPressed || made->ctrlPressed || made->spacePressed);
      void* instance = made;
      // An event made through the meta's New goes back through Delete of the same meta.
      Glimmerfen::GetMeta<KeyEvent>()->Delete(instance);
    }
  }
}
