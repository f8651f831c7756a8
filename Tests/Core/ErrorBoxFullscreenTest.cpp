// The callbacks around the error box leave full screen when a swap chain can, and never run
// themselves again from a report raised inside them.
#include <gtest/gtest.h>

#include <vector>

#include "Core/FullscreenSwitch.h"
#include "Core/GameErrorCallbacks.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

namespace
{
  using namespace Glimmerfen;

  // Takes the place of a swap chain by overriding the hook behind FullscreenSwitch, and notes each
  // state it is asked for. With reportInside set it raises an error in the middle of the switch,
  // as a failing swap chain might.
  class SwitchRecorder : public FullscreenSwitch
  {
  public:
    std::vector<bool> states;
    bool reportInside = false;

  protected:
    void vSetFullscreenState(bool fullscreen) override
    {
      // Noted before the report is raised, so a nested call would leave a second entry.
      states.push_back(fullscreen);
      if (reportInside)
        GF_ERROR("Test::SetFullscreenState", "the swap chain is unhappy");
    }
  };

  class GameErrorCallbacksTest : public testing::Test
  {
  protected:
    void TearDown() override
    {
      // The switch and the callbacks are global, and the recorder is a local of its test. Left
      // installed, the pointer would outlive it.
      FullscreenSwitch::Install(nullptr);
      SetBeforeErrorBoxCallback(nullptr);
      SetAfterErrorCallback(nullptr);
    }
  };

  // The list must hold a single false: a restore after the error would add a true.
  TEST_F(GameErrorCallbacksTest, BeforeTheBoxFullScreenIsLeftAndAfterItNotRestored)
  {
    SwitchRecorder swapChain;
    FullscreenSwitch::Install(&swapChain);
    PauseGameForErrorBox();
    ResumeGameAfterError();
    EXPECT_EQ(swapChain.states, (std::vector<bool>{false}));
  }

  TEST_F(GameErrorCallbacksTest, WithoutASwapChainThereIsNothingToLeave)
  {
    // States the precondition that no earlier test has left a switch installed.
    ASSERT_EQ(FullscreenSwitch::Get(), nullptr);
    PauseGameForErrorBox();
    ResumeGameAfterError();
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  // The first report calls the callback, the callback leaves full screen, and that raises a second
  // report. The callback must not start again for the second one.
  TEST_F(GameErrorCallbacksTest, AReportWhileLeavingFullScreenDoesNotLeaveItAgain)
  {
    SwitchRecorder swapChain;
    swapChain.reportInside = true;
    FullscreenSwitch::Install(&swapChain);
    SetBeforeErrorBoxCallback(&PauseGameForErrorBox);
    GF_ERROR("Test::Report", "first");
    EXPECT_EQ(swapChain.states, (std::vector<bool>{false}));
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    // The inner report comes first because it is completed while the outer one is still waiting
    // for its callback.
    EXPECT_EQ(reports[0].message, "the swap chain is unhappy");
    EXPECT_EQ(reports[1].message, "first");
  }
}
