// A script that asks the Core for a frame while a frame runs.
#include <gtest/gtest.h>

#include "Core/Core.h"
#include "Core/FramePacing.h"
#include "Core/WinGameClock.h"
#include "ScriptTestSupport.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    // Whole frames of the shared Core are run while a Python handler on OnStartOfFrame asks for
    // another one. The nested Core().Run() must be refused with a report, and a second handler, on
    // OnUpdate, shows that the outer frame still reached its update. SetUp makes the frames
    // repeatable with a counted clock and this wait, which returns at once, and gives the Core a
    // space to run.
    struct NoWait final : FrameWait
    {
      void Wait(double) override {}
    };

    class ScriptCoreReentry : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        Core& core = *GetEngine().core;
        // The shared Core keeps the clock (and frees it at shut-down); each frame is 1/60 s.
        static bool clockSet = false;
        // The guard is static because the clock stays with the Core after this fixture is gone; a
        // later test finds it already in place.
        if (!clockSet)
        {
          clockSet = true;
          // Static storage lets the lambda use the counter without a capture and keeps it alive as
          // long as the clock.
          static int64_t ticks = 0;
          // Each reading adds 16,666,667 ticks at 1,000,000,000 ticks a second, about 0.0167 s,
          // whatever the real time was.
          auto* clock = GF_NEW(WinGameClock)(
            WinGameClock::Counter{[] { return ticks += 16'666'667; }, [] { return int64_t{1000000000}; }});
          clock->Initialize();
          core.SetGameClock(clock);
        }
        core.SetFrameWait(&m_wait);
        core.AddSpace(GetEngine().level);
        core.SetActiveSpace(GetEngine().level);
      }
      void TearDown() override
      {
        // The Core holds the address of m_wait, a member of this fixture, so it is cleared before
        // the fixture is destroyed.
        GetEngine().core->SetFrameWait(nullptr);
        GfTest::TakeReports();
      }

      NoWait m_wait;
    };
  }

  TEST_F(ScriptCoreReentry, CoreRunFromAScriptInsideAFrameIsRefusedAndTheFrameGoesOn)
  {
    Core& core = *GetEngine().core;
    // The counter goes up before the nested Run, so a nested frame that did start would fire
    // OnStartOfFrame again and push reentry_calls past the frame number.
    ASSERT_TRUE(RunPython("import Glimmerfen\n"
                          "reentry_calls = 0\n"
                          "reentry_ends = 0\n"
                          "reentry_armed = True\n"
                          "def reenter(e):\n"
                          "    global reentry_calls\n"
                          "    if not reentry_armed:\n"
                          "        return\n"
                          "    reentry_calls += 1\n"
                          "    Glimmerfen.Core().Run()\n"
                          "def frame_ended(e):\n"
                          "    global reentry_ends\n"
                          "    reentry_ends += 1\n"
                          "Glimmerfen.Connect(Glimmerfen.Core(), 'OnStartOfFrame', reenter)\n"
                          "Glimmerfen.Connect(Glimmerfen.Core(), 'OnUpdate', frame_ended)\n"));
    GfTest::TakeReports();
    // Other tests may have run frames on the same Core, so the count is compared with its value
    // here and not with zero.
    const unsigned framesBefore = core.GetFrameCount();
    // The second round shows that a refusal leaves the Core able to start its next frame.
    for (int frame = 1; frame <= 2; ++frame)
    {
      core.Run();
      EXPECT_EQ(core.GetFrameCount(), framesBefore + frame);
      EXPECT_EQ(EvalLong("reentry_calls"), frame) << "the refused call started no frame of its own";
      EXPECT_EQ(EvalLong("reentry_ends"), frame) << "the frame went on after the refusal";
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::Run", "A frame is already running"));
    }
    // Connections are never undone; later frames of other tests find the handler disarmed.
    ASSERT_TRUE(RunPython("reentry_armed = False"));
  }
}
