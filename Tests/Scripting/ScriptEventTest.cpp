// Connect and script events: engine events reaching Python handlers, script events sent from
// Python, delays counted down by "OnUpdate", and the refused connections.
#include <gtest/gtest.h>

#include "Core/CoreEvents.h"
#include "Core/EventDispatcher.h"
#include "ScriptTestSupport.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    // Connects Python handlers to one game object, known to scripts as bell, and checks what they
    // saw when events are sent to it. Handlers append to the global list heard, and the tests
    // compare its text with the calls and order they expect. A dispatch with delay 0 runs the
    // handlers before it returns, while a delayed one waits until SendUpdate has counted its delay
    // down. SetUp makes the object and an empty list; TearDown destroys the object unless the test
    // already did.
    class ScriptEvents : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        m_object = MakeTargetObject("Bell");
        SetGlobal("bell", HandleOf(m_object));
        // Scripts share one __main__, so heard is bound to a new list here; otherwise entries from
        // an earlier test could still be in it.
        ASSERT_TRUE(RunPython("import Glimmerfen\nheard = []"));
      }
      void TearDown() override
      {
        // Null when the test has destroyed the object itself, which keeps it from being destroyed
        // twice.
        if (m_object)
          Destroy(m_object);
        // Drops reports still pending, so that they are not counted in the next test.
        GfTest::TakeReports();
      }

      GameObjectComposition* m_object = nullptr;
    };
  }

  TEST_F(ScriptEvents, AnEngineEventReachesTheHandlerAsAHandle)
  {
    // The handler stores its argument in a global so that the handle outlives the call and can be
    // tried again after the event is destroyed.
    ASSERT_TRUE(RunPython("def on_tick(e):\n    heard.append(e.dt)\n    global kept\n    kept = e\n"
                          "Glimmerfen.Connect(bell, 'Tick', on_tick)"));
    {
      UpdateEvent tick(0.25f);
      m_object->DispatchEvent(HashString("Tick"), &tick, 0.0f);
    }
    EXPECT_EQ(EvalText("heard"), "[0.25]");
    // The sender's event is gone: the handle kept past the dispatch no longer resolves.
    EXPECT_TRUE(EvalBool("kept == None and kept.dt is None"));
  }

  TEST_F(ScriptEvents, ADelayedEngineEventReachesTheHandlerOnceItsDelayHasRunOut)
  {
    // The payload 0.75 differs from both the delay (0.25) and the update step (0.125), so the
    // value in heard can have come from the stored event alone.
    ASSERT_TRUE(RunPython("def on_chime(e):\n    heard.append(e.dt)\n"
                          "Glimmerfen.Connect(bell, 'Chime', on_chime)"));
    {
      // The dispatcher keeps its own copy; the sender's event is gone before the delay runs out.
      UpdateEvent chime(0.75f);
      m_object->DispatchEvent(HashString("Chime"), &chime, 0.25f);
    }
    EXPECT_EQ(EvalText("heard"), "[]");
    // Two steps of 0.125 make exactly 0.25 in binary floating point, so the second one reaches the
    // delay without rounding. The third shows that the event fires once.
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "[]");
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "[0.75]");
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "[0.75]");
  }

  TEST_F(ScriptEvents, ACallableConnectedTwiceRunsTwiceInOrder)
  {
    // Connections are not merged: first is connected on both sides of the callable and runs both
    // times. The Counter instance has no name in the script, so the connection itself has to keep
    // it alive until the dispatch.
    ASSERT_TRUE(RunPython("class Counter:\n    def __call__(self, e):\n        heard.append('callable')\n"
                          "def first(e):\n    heard.append('first')\n"
                          "Glimmerfen.Connect(bell, 'Ring', first)\n"
                          "Glimmerfen.Connect(bell, 'Ring', Counter())\n"
                          "Glimmerfen.Connect(bell, 'Ring', first)"));
    UpdateEvent ring(0.0f);
    m_object->DispatchEvent(HashString("Ring"), &ring, 0.0f);
    EXPECT_EQ(EvalText("heard"), "['first', 'callable', 'first']");
  }

  TEST_F(ScriptEvents, AScriptEventSentFromPythonIsTheSameObject)
  {
    // The test "e is sent" compares identity, so a copy or a wrapper with equal attributes would
    // give False. The handler looks up sent when it runs, by which time the script has assigned
    // it.
    ASSERT_TRUE(RunPython("def on_hit(e):\n    heard.append((e.hp, e is sent))\n"
                          "Glimmerfen.Connect(bell, 'Hit', on_hit)\n"
                          "sent = Glimmerfen.ScriptEvent()\nsent.hp = 3\n"
                          "bell.DispatchEvent('Hit', sent, 0.0)"));
    EXPECT_EQ(EvalText("heard"), "[(3, True)]");
  }

  TEST_F(ScriptEvents, ADelayedScriptEventFiresOnceItsDelayHasRunOut)
  {
    ASSERT_TRUE(RunPython("def on_late(e):\n    heard.append(e.note)\n"
                          "Glimmerfen.Connect(bell, 'Late', on_late)\n"
                          "late = Glimmerfen.ScriptEvent()\nlate.note = 'rang'\n"
                          "bell.DispatchEvent('Late', late, 0.25)\n"
                          "del late"));  // the stored copy keeps the event alive by itself
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "[]");
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "['rang']");
    SendUpdate(0.125f);
    EXPECT_EQ(EvalText("heard"), "['rang']");
  }

  TEST_F(ScriptEvents, AnExceptionInAHandlerIsReportedAndTheDispatchGoesOn)
  {
    // The failing handler is connected first, so 'good' in the list proves that the dispatch went
    // on past the exception.
    ASSERT_TRUE(RunPython("def bad(e):\n    raise RuntimeError('handler broke')\n"
                          "def good(e):\n    heard.append('good')\n"
                          "Glimmerfen.Connect(bell, 'Both', bad)\n"
                          "Glimmerfen.Connect(bell, 'Both', good)"));
    UpdateEvent both(0.0f);
    m_object->DispatchEvent(HashString("Both"), &both, 0.0f);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "bad", "handler broke"));
    EXPECT_EQ(EvalText("heard"), "['good']");
  }

  TEST_F(ScriptEvents, EventAttributesLiveInTheEventAndPrintInOrder)
  {
    // hasattr gives False only if the lookup raises AttributeError, so a missing attribute of a
    // script event raises, unlike an unknown member of a handle, which reads None.
    ASSERT_TRUE(RunPython("ev = Glimmerfen.ScriptEvent()\nev.a = 1\nev.b = 'x'\n"
                          "missing = hasattr(ev, 'c')\n"
                          "ev.long = 'y' * 200\n"));
    EXPECT_FALSE(EvalBool("missing"));
    // Entries are joined without a separator in the order they were assigned. The 200-character
    // value is replaced by a notice, and the shorter entries before it still print.
    EXPECT_EQ(EvalText("ev"), "('a', 1)('b', 'x')Too long to print");
    ASSERT_TRUE(RunPython("del ev.long"));
    EXPECT_EQ(EvalText("ev"), "('a', 1)('b', 'x')");
  }

  TEST_F(ScriptEvents, RefusedConnectionsAreReportedAndConnectNothing)
  {
    struct Refusal
    {
      const char* call;
      const char* message;
    };
    // Each row breaks one rule: the argument count, the type of the first argument, the handler,
    // and last a handle of the right type that holds no object.
    const Refusal refusals[] = {
      {"Glimmerfen.Connect(bell, 'Tick')", "Connect take 3 args."},
      {"Glimmerfen.Connect(3, 'Tick', print)", "The first argument to this function must be a game object."},
      {"Glimmerfen.Connect(bell, 'Tick', 42)", "Expected Python function."},
      {"Glimmerfen.Connect(Glimmerfen.Handle(), 'Tick', print)",
       "Failed to convert python object to an object in the connect functions!"},
    };
    for (const Refusal& refusal : refusals)
    {
      // A refused call returns None and raises nothing, so a script that ignores the result
      // carries on; the error report is the sign of failure.
      EXPECT_TRUE(EvalBool(std::string(refusal.call) + " is None")) << refusal.call;
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::Connect", refusal.message)) << refusal.call;
    }
    EXPECT_EQ(m_object->GetDispatcher()->GetHandlerCount(HashString("Tick")), 0u);
  }

  TEST_F(ScriptEvents, ConnectingToADeletedObjectIsRefused)
  {
    // The Python global bell keeps its handle after this, now to a deleted object. The reports are
    // cleared so that the one checked below comes from Connect.
    Destroy(m_object);
    m_object = nullptr;
    GfTest::TakeReports();
    EXPECT_TRUE(EvalBool("Glimmerfen.Connect(bell, 'Tick', print) is None"));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::Connect", "Failed to convert python object"));
  }
}
