// Menu buttons: links by name, the highlight of a drawn button, and the game-flow events sent
// through the Core for exactly the five menu names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/ConnectMember.h"
#include "GameLogic/ButtonComponent.h"
#include "GameLogicTestSupport.h"
#include "Meta/MetaData.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace Glimmerfen;

  // Listens on the Core under one name and records "<name> <event type>" in the shared log.
  struct FlowListener : Object
  {
    // Holds the log by reference, so the vector must outlive the listener; the fixture owns both
    // and deletes the listeners in TearDown.
    FlowListener(const char* listenedName, std::vector<std::string>& sharedLog) : name(listenedName), log(sharedLog) {}
    // Records the name listened under beside the type from the event's meta, so one entry shows
    // both where the event was sent and what it was.
    void Heard(BaseEvent* event) { log.push_back(name + " " + event->GetMeta()->GetName()); }
    std::string name;
    std::vector<std::string>& log;
  };

  class ButtonComponentTest : public GameLogicTest::Engine
  {
  protected:
    void SetUp() override
    {
      // Make needs the factory that the base sets up. A fatal failure here also keeps the test
      // body from running, so the tests use m_button unchecked.
      Engine::SetUp();
      m_button = Make("Button.xml");
      ASSERT_NE(m_button, nullptr);
      // Besides the five names that send, four that must stay silent are listened to; the
      // lower-case one shows that case matters.
      for (const char* name : {"StartGame", "QuitGame", "PauseGame", "ResumeGame", "RestartGame", "Options",
                               "HowToPlay", "Credits", "startgame"})
      {
        m_listeners.push_back(GF_NEW(FlowListener)(name, m_heard));
        ConnectMember(static_cast<Object*>(m_core), name, m_listeners.back(), &FlowListener::Heard);
      }
    }
    void TearDown() override
    {
      // The listeners go while the Core they are connected to is still running; the base TearDown
      // then shuts it down and releases the meta types.
      for (FlowListener* listener : m_listeners)
        GF_DELETE(listener);
      Engine::TearDown();
    }

    ButtonComponent* Button() { return Get<ButtonComponent>(m_button); }

    GameObjectComposition* m_button = nullptr;
    std::vector<FlowListener*> m_listeners;
    std::vector<std::string> m_heard;
  };

  TEST_F(ButtonComponentTest, EachMenuNameSendsItsEventAndOthersSendNothing)
  {
    struct Case
    {
      const char* menuName;
      const char* heard;  // null: nothing is sent
    };
    // "Bogus" has no listener of its own: its case checks that none of the listened names hears
    // anything and that an unknown name is not reported as an error.
    const Case cases[] = {
      {"StartGame", "StartGame StartGameEvent"},
      {"QuitGame", "QuitGame QuitGameEvent"},
      {"PauseGame", "PauseGame PauseGameEvent"},
      {"ResumeGame", "ResumeGame ResumeGameEvent"},
      {"RestartGame", "RestartGame RestartGameEvent"},
      {"Options", nullptr},
      {"HowToPlay", nullptr},
      {"Credits", nullptr},
      {"startgame", nullptr},
      {"Bogus", nullptr},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.menuName);
      // All listeners append to the one log, so without this the second case would still find the
      // StartGame entry.
      m_heard.clear();
      Button()->DispatchMenuEvent(c.menuName);
      // Comparing the whole log also catches an event sent twice or under a second name.
      if (c.heard)
        EXPECT_EQ(m_heard, std::vector<std::string>{c.heard});
      else
        EXPECT_TRUE(m_heard.empty());
      EXPECT_TRUE(GfTest::TakeReports().empty());
    }
  }

  TEST_F(ButtonComponentTest, LinksAreTheHandlesRegisteredUnderTheNames)
  {
    GameObjectComposition* other = Make("Button.xml");
    // The new name is what SetNext's link is resolved by, so it has to be registered before
    // GetNext is asked.
    m_factory->ChangeObjectName(other->GetHandle(), "Quit");
    EXPECT_FALSE(Button()->GetPrev().IsValid()) << "nothing is registered under \"nug\"";
    Button()->SetNext("Quit");
    Button()->SetPrev("NoSuchButton");
    EXPECT_EQ(Button()->GetNext(), other->GetHandle());
    EXPECT_FALSE(Button()->GetPrev().IsValid());
  }

  TEST_F(ButtonComponentTest, SelectionHighlightsTheDrawComponent)
  {
    GameObjectComposition* lit = Make("LitButton.xml");
    ASSERT_NE(lit, nullptr);
    auto* draw = Get<GameLogicTest::DrawStandIn>(lit);
    ASSERT_NE(draw, nullptr);
    ButtonComponent* button = Get<ButtonComponent>(lit);

    button->SetSelected(true);
    EXPECT_TRUE(button->IsSelected());
    EXPECT_FLOAT_EQ(draw->m_glowBrightness, 0.4f);
    EXPECT_TRUE(draw->m_applyGlow);
    EXPECT_TRUE(draw->m_applyLighting);

    // Deselecting lowers the glow from 0.4 to 0.1 and switches it off, but lighting stays on in
    // both states.
    button->SetSelected(false);
    EXPECT_FALSE(button->IsSelected());
    EXPECT_FLOAT_EQ(draw->m_glowBrightness, 0.1f);
    EXPECT_FALSE(draw->m_applyGlow);
    EXPECT_TRUE(draw->m_applyLighting);
  }

  TEST_F(ButtonComponentTest, SelectionWithoutADrawComponentChangesOnlyTheFlag)
  {
    // This button was made without a draw component, which is an accepted setup and not an error.
    Button()->SetSelected(true);
    EXPECT_TRUE(Button()->IsSelected());
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }
}
