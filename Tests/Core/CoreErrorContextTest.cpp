// The Core's error reports: the context line each part of the frame runs under, and PyErrorIf.
#include "CoreFixture.h"

#include "Support/GfTest.h"

namespace CoreLoopTest
{
  // Reports a warning from every phase, so that the context line each phase runs under shows.
  class ReportingSystem : public SuperSystem
  {
  protected:
    void vStartUp(ObjectHandle) override {}
    void vShutDown() override {}
    void vStartOfFrame() override { GF_WARNING("Test::StartOfFrame", "phase"); }
    void vUpdate(UpdateEvent*) override { GF_WARNING("Test::Update", "phase"); }
    void vEndOfFrame() override { GF_WARNING("Test::EndOfFrame", "phase"); }
  };

  class ReportingListener : public Object
  {
  public:
    void OnUpdate(UpdateEvent*) { GF_WARNING("Test::OnUpdate", "phase"); }
  };

  TEST_F(CoreTest, EachPartOfTheFrameRunsUnderItsErrorContextLine)
  {
    Add(GF_NEW(ReportingSystem)());
    ReportingListener* listener = GF_NEW(ReportingListener)();
    // ConnectMember on the Core lands on the active space's dispatcher, here LevelSpace's, so the
    // handler hears the frame's own "OnUpdate".
    ConnectMember(static_cast<Object*>(m_core), "OnUpdate", listener, &ReportingListener::OnUpdate);
    m_clock->Initialize();
    RunFrames(1);
    const auto reports = GfTest::TakeReports();
    // Pairs of reporting function and context line, in the order the frame produces them: the
    // "OnUpdate" message goes out before the systems update, so the listener's report comes
    // between the system's first and second.
    const std::vector<std::pair<std::string, std::string>> expected = {
      {"Test::StartOfFrame", "Start of frame update"},
      {"Test::OnUpdate", "Updating by message"},
      {"Test::Update", "Updating active space and subsystems"},
      {"Test::EndOfFrame", "End of frame update"},
    };
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
      SCOPED_TRACE(expected[i].first);
      EXPECT_EQ(reports[i].function, expected[i].first);
      // A search limited to position 0 matches only at the very start, so a result of 0 means the
      // text opens with the context line and a line break.
      EXPECT_EQ(reports[i].text.rfind(expected[i].second + "\n", 0), 0u) << reports[i].text;
      // A context line pushed by one phase and never popped would still show in the reports of
      // later phases, so each report is searched for the other three.
      for (std::size_t j = 0; j < expected.size(); ++j)
      {
        if (j != i)
        {
          EXPECT_EQ(reports[i].text.find(expected[j].second), std::string::npos) << "lines are popped";
        }
      }
    }
    // This listener is not in m_listeners, so ShutDownCore would not free it.
    GF_DELETE(listener);
    ShutDownCore();
  }

  TEST_F(CoreTest, PyErrorIfReportsTheTextOnlyWhenTheConditionHolds)
  {
    m_core->PyErrorIf(false, "quiet");
    EXPECT_TRUE(GfTest::TakeReports().empty());
    m_core->PyErrorIf(true, "The door script lost its key");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::PyErrorIf", "The door script lost its key"));
    // Used as a printf format, "% s" would be read as a conversion and fetch an argument that was
    // never passed; the text has to arrive unchanged.
    m_core->PyErrorIf(true, "100% sure, not a format");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::PyErrorIf", "100% sure, not a format"));
    ShutDownCore();
  }
}
