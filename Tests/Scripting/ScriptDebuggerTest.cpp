// The script debugger driven by scripted keys: the stops of each way of stepping through a
// nested call, the stop report's layout, the variable lines, the polling of the keyboard, and
// the terminal's key decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/ObjectHandle.h"
#include "Math/Vector3.h"
#include "Meta/MetaData.h"
#include "Platform/TerminalKeys.h"
#include "ScriptTestSupport.h"
#include "Scripting/ScriptDebugger.h"
#include "Scripting/DebuggerKeys.h"
#include "Scripting/DebuggerVariables.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

namespace ScriptTest
{
  namespace
  {
    // Scripts from the fixture tree run under a debugger whose keyboard, sleep and output are
    // replaced. The fixture's Run installs those seams, runs a script and gathers all printed text
    // in m_transcript; Stops boils that text down to line numbers and leaving entries, and StopAt
    // cuts out one report. A key answers one stop, and scripted keys answer F5 once they are used
    // up, so a script runs to its end even if the list is short. The tests at the end exercise the
    // key sources and the terminal decoder by themselves, without a script.
    constexpr int F5 = Python::kDebugKeyRun;
    constexpr int F10 = Python::kDebugKeyStepOver;
    constexpr int F11 = Python::kDebugKeyStepInto;
    constexpr int F12 = Python::kDebugKeyStepOut;

    // These three texts are compared character by character and also serve as search marks, so a
    // change in the debugger's layout must be repeated here.
    const std::string kStackHead = "\n\n=====Call Stack======================================\n";
    const std::string kVariablesHead = "\n=====Variables=======================================\n";
    const std::string kPrompt =
      "\nPress F10 to step over, F11 to step into, F12 to step up the callstack, F5 to run the program.\n";

    // Functions of a file outside the resource tree, as the standard library's are.
    const char* kOutsideHelpers =
      "exec(compile('def outside(n):\\n    return inside(n) * 10\\n'\n"
      "             'def outside_call(f):\\n    return f()\\n', 'elsewhere/helper.py', 'exec'), globals())\n";

    // The stops of a transcript in order: "Line: N" as N, "Leaving function F:N." as "leave F:N".
    std::vector<std::string> Stops(const std::string& transcript)
    {
      std::vector<std::string> stops;
      std::size_t at = 0;
      for (;;)
      {
        const std::size_t line = transcript.find("Line: ", at);
        const std::size_t leave = transcript.find("Leaving function ", at);
        if (line == std::string::npos && leave == std::string::npos)
          return stops;
        // A marker that was not found is npos, the largest size_t, so it loses this comparison to
        // one that was found.
        if (line < leave)
        {
          const std::size_t end = transcript.find('\n', line);
          // "Line: " is 6 characters long: for "Line: 12\n" the length is end - line - 6 = 2,
          // which gives "12".
          stops.push_back(transcript.substr(line + 6, end - line - 6));
          at = end;
        }
        else
        {
          // The search is for a full stop followed by a line break, because the file name has a
          // full stop of its own: "dbg_test.py:add." must give "dbg_test.py:add". The 17 skipped
          // characters are "Leaving function ".
          const std::size_t end = transcript.find(".\n", leave);
          stops.push_back("leave " + transcript.substr(leave + 17, end - leave - 17));
          at = end;
        }
      }
    }

    // The text of the stop report (or leaving lines) that holds "Line: N", up to its prompt.
    std::string StopAt(const std::string& transcript, int line)
    {
      const std::size_t at = transcript.find("Line: " + std::to_string(line) + "\n");
      if (at == std::string::npos)
        return "";
      const std::size_t end = transcript.find(kPrompt, at);
      // Without a prompt, end is npos and the rest of the transcript is returned.
      return transcript.substr(at, end - at);
    }

    class ScriptDebugger : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        ASSERT_TRUE(RunPython(kOutsideHelpers));
      }
      // The installed seams hold lambdas that capture this fixture, so the debugger has to go
      // before the fixture does.
      void TearDown() override { Python::RemoveScriptDebugger(); }

      // Runs the script of the fixture tree with the debugger reading `keys`.
      std::string Run(const char* script, Python::DebugKeySource& keys)
      {
        Python::DebuggerSeams seams;
        // Only the address is passed on, so the key source must outlive any script run under this
        // debugger.
        seams.keys = &keys;
        seams.sleep = [this](unsigned milliseconds) { m_sleeps.push_back(milliseconds); };
        seams.write = [this](const char* text) { m_transcript += text; };
        Python::InstallScriptDebugger(seams);
        GetEngine().scripting->RunScript(HashString(script));
        // The transcript is appended to and never cleared here; a second Run in one test returns
        // the text of both.
        return m_transcript;
      }
      std::string Run(const char* script, std::vector<int> keys)
      {
        Python::ScriptedDebugKeys source(std::move(keys));
        std::string transcript = Run(script, source);
        // Read before the local key source goes out of scope. Zero means that the script stopped
        // at least as often as there were keys.
        m_unusedKeys = source.Remaining();
        return transcript;
      }

      std::string m_transcript;
      std::vector<unsigned> m_sleeps;
      std::size_t m_unusedKeys = 0;
    };

    struct StopCase
    {
      const char* name;
      std::vector<int> keys;
      std::vector<std::string> stops;
    };
  }

  TEST_F(ScriptDebugger, StepIntoEverywhereWalksTheCallAndReportsEachReturn)
  {
    const std::string transcript = Run("dbg_test.py", {F11, F11, F11, F11, F11, F11});
    // File names are padded on the left to 24 columns: 13 spaces before the 11 characters of
    // dbg_test.py. Variable names are padded to the same width.
    const std::string moduleRow = "             dbg_test.py:<module>\n";
    const std::string addRow = "             dbg_test.py:add\n";
    const std::string expected =
      kStackHead + moduleRow + kVariablesHead + "Line: 6\n" + kPrompt +
      kStackHead + moduleRow + addRow + kVariablesHead + "Line: 3\n" +
        "                       a:1\n"
        "                       b:2\n" + kPrompt +
      kStackHead + moduleRow + addRow + kVariablesHead + "Line: 4\n" +
        "                       a:1\n"
        "                       b:2\n"
        "                       c:3\n" + kPrompt +
      "\n\nLeaving function dbg_test.py:add.\nReturning:                  Unnamed:3\n" + kPrompt +
      kStackHead + moduleRow + kVariablesHead + "Line: 7\n" + kPrompt +
      "\n\nLeaving function dbg_test.py:<module>.\nReturning:                  Unnamed:None\n" + kPrompt;
    EXPECT_EQ(transcript, expected);
    EXPECT_EQ(m_unusedKeys, 0u);
    // Each of the six waits sleeps once before it finds its key down.
    EXPECT_EQ(m_sleeps, std::vector<unsigned>(6, 200u));
    EXPECT_EQ(EvalLong("y"), 3);
  }

  TEST_F(ScriptDebugger, EachWayOfSteppingStopsWhereItShould)
  {
    const StopCase cases[] = {
      {"step over at the call", {F10}, {"6", "7"}},
      {"step out of the called function", {F11, F12}, {"6", "3", "7"}},
      {"run on at the first stop", {F5}, {"6"}},
      {"step over inside the called function", {F11, F10, F10}, {"6", "3", "4", "7"}},
    };
    for (const StopCase& c : cases)
    {
      SCOPED_TRACE(c.name);
      // Run adds to the transcript, so without this each row would also see the stops of the rows
      // before it.
      m_transcript.clear();
      EXPECT_EQ(Stops(Run("dbg_test.py", c.keys)), c.stops);
      EXPECT_EQ(m_unusedKeys, 0u);
      // Every row ends by running on (the scripted keys answer F5 once used up).
      EXPECT_FALSE(Python::GetScriptDebuggerState().active);
      EXPECT_TRUE(Python::GetScriptDebuggerState().stack.empty());
      EXPECT_FALSE(Python::IsScriptDebuggerTracing());
      EXPECT_EQ(EvalLong("y"), 3);
    }
  }

  TEST_F(ScriptDebugger, AStepOutTakenDuringAStepOverOutlivesTheFunctionItWasTakenIn)
  {
    // F10 in run(1), then F12 at its next line: run(1)'s return ends the step over only, so the
    // step out stays on through twice(5) and runs until a function named run returns again.
    const std::string transcript = Run("dbg_steps.py", {F11, F10, F12});
    EXPECT_EQ(Stops(transcript), (std::vector<std::string>{"10", "6", "7", "13"}));
    EXPECT_FALSE(Python::GetScriptDebuggerState().stepOut);
    EXPECT_EQ(EvalLong("r4"), 5);
  }

  TEST_F(ScriptDebugger, FramesOutsideTheResourceTreeNeverStopOrEnterTheStack)
  {
    const std::string transcript = Run("dbg_outside.py", {F11, F11, F11, F11, F11, F11});
    EXPECT_EQ(Stops(transcript), (std::vector<std::string>{"6", "3", "4", "leave dbg_outside.py:inside", "7",
                                                           "leave dbg_outside.py:<module>"}));
    EXPECT_EQ(transcript.find("helper.py"), std::string::npos);
    EXPECT_EQ(EvalLong("w"), 40);
  }

  TEST_F(ScriptDebugger, ARebuiltStackShowsOutsideCallersOnce)
  {
    const std::string transcript = Run("dbg_caller.py", {F11, F11, F11});
    // Cutting at the first variables heading leaves just the call stack of the first stop.
    const std::string firstStop = transcript.substr(0, transcript.find(kVariablesHead));
    // The helper's row is here because the stack is rebuilt from the whole chain of callers at the
    // break, although frames of that file are not entered while stepping.
    EXPECT_EQ(firstStop, kStackHead +
                           "           dbg_caller.py:<module>\n"
                           "           dbg_caller.py:by_outside\n"
                           "               helper.py:outside_call\n"
                           "           dbg_caller.py:stop_here\n");
    // The outside caller's own return goes unseen; by_outside's return enters by_outside again
    // above it before it leaves, and the fourth wait runs on.
    EXPECT_EQ(Stops(transcript), (std::vector<std::string>{"4", "5", "leave dbg_caller.py:stop_here",
                                                           "leave dbg_caller.py:by_outside"}));
    EXPECT_EQ(EvalLong("result"), 1);
  }

  TEST_F(ScriptDebugger, ABreakPointWhileStoppingAppendsTheWholeChainAgain)
  {
    const std::string transcript = Run("dbg_twice.py", {F11, F11});
    EXPECT_EQ(Stops(transcript), (std::vector<std::string>{"6", "3", "4"}));
    // The search from the back finds the last of the three stops, the one made after the second
    // break has added its rows.
    const std::size_t lastStop = transcript.rfind(kStackHead);
    EXPECT_EQ(transcript.substr(lastStop, transcript.find(kVariablesHead, lastStop) - lastStop),
              kStackHead +
                "            dbg_twice.py:<module>\n"
                "            dbg_twice.py:again\n"
                "            dbg_twice.py:<module>\n"
                "            dbg_twice.py:again\n");
    EXPECT_EQ(EvalLong("r"), 1);
  }

  TEST_F(ScriptDebugger, VariableLinesReadPlainValuesByReflectionAndEverythingElseByItsOwnText)
  {
    // The script has a class named Space, like an engine type. An equal count shows that listing
    // its variables didn't create an engine object from that name.
    const uint32_t objectsBefore = SlotMappable<Object>::Map().Count();
    const std::string transcript = Run("dbg_values.py", std::vector<int>(10, F11));
    EXPECT_EQ(SlotMappable<Object>::Map().Count(), objectsBefore);  // the script's Space built no engine object

    Vector3 vector(1.0f, 2.0f, 3.0f);
    float scale = 2.5f;
    // The expected texts come from the same reflection calls as the debugger's, so the test
    // doesn't depend on how floats are formatted.
    const std::string vectorText = GetMeta<Vector3>()->ToString(&vector).GetCString();
    const std::string scaleText = GetMeta<float>()->ToString(&scale).GetCString();
    // The value of big is 2 to the power 40, more than a 32-bit int can hold, so it must appear in
    // full and not cut down. The return value checked below is one more.
    EXPECT_EQ(StopAt(transcript, 18), "Line: 18\n"
                                      "                 numbers:Too long to print\n"
                                      "                  vector:" + vectorText + "\n" +
                                      "                 Unnamed:1\n"
                                      "                 Unnamed:2\n"
                                      "                    pair:(1, 2)\n"
                                      "                   space:a script's own Space\n"
                                      "                    loud:<no text>\n"
                                      "                     big:1099511627776\n"
                                      "                    name:torch\n"
                                      "                   scale:" + scaleText + "\n");
    EXPECT_NE(transcript.find("Returning:                  Unnamed:1099511627777\n"), std::string::npos);
    // Nothing a probe raised reached the script.
    EXPECT_EQ(EvalLong("result"), 1099511627777L);
  }

  TEST_F(ScriptDebugger, OnlyNumbersStringsAndVectorsAreReadThroughReflection)
  {
    // These Python classes share their names with engine types; a lookup that trusted the type's
    // name alone would return a type for them.
    ASSERT_TRUE(RunPython("import v3u\n"
                          "class Space:\n    pass\n"
                          "class ScriptTarget:\n    pass\n"));
    struct Case
    {
      const char* expression;
      const char* type;  // null: the value's own text
    };
    // True is listed separately from 3 because Python's bool is a subclass of int and would pass a
    // plain test for integers.
    const Case cases[] = {
      {"3", "int"},
      {"2.5", "float"},
      {"'torch'", "HashString"},
      {"v3u.PyVec3(1, 2, 3)", "Vector3"},
      {"Space()", nullptr},
      {"ScriptTarget()", nullptr},
      {"True", "bool"},
      {"None", nullptr},
      {"[1]", nullptr},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.expression);
      Python::PyRef value = Eval(c.expression);
      ASSERT_TRUE(value);
      MetaData* type = Python::DebuggerValueType(value.Get());
      if (c.type)
      {
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->GetName(), c.type);
      }
      else
        EXPECT_EQ(type, nullptr);
    }
    // The globals are shared with other tests, so the misleading names are removed again.
    ASSERT_TRUE(RunPython("del Space, ScriptTarget\n"));
  }

  TEST_F(ScriptDebugger, AWaitPollsEvery200MillisecondsUntilAKeyIsDown)
  {
    // F5 goes down once three polls have passed.
    class LateRunKey : public Python::DebugKeySource
    {
    public:
      explicit LateRunKey(const std::vector<unsigned>& sleeps) : m_sleeps(sleeps) {}

    protected:
      // m_sleeps grows through the sleep seam while the debugger waits, so the third sleep is what
      // makes F5 go down. Holding it by reference is what makes that visible here.
      bool vIsPressed(int key) override { return key == F5 && m_sleeps.size() >= 3; }
      bool vCanPress() const override { return true; }

    private:
      const std::vector<unsigned>& m_sleeps;
    };
    LateRunKey keys(m_sleeps);
    EXPECT_EQ(Stops(Run("dbg_test.py", keys)), std::vector<std::string>{"6"});
    EXPECT_EQ(m_sleeps, (std::vector<unsigned>{200, 200, 200}));
    EXPECT_FALSE(Python::GetScriptDebuggerState().active);
  }

  namespace
  {
    // A source that can't press at all differs from one where no key is down yet: waiting on it
    // would never end.
    class NoKeyboard : public Python::DebugKeySource
    {
    protected:
      bool vIsPressed(int) override { return false; }
      bool vCanPress() const override { return false; }
    };
  }

  TEST_F(ScriptDebugger, WithNothingToPressKeysOnAStopWarnsOnceAndRunsOn)
  {
    NoKeyboard keys;
    EXPECT_EQ(Stops(Run("dbg_test.py", keys)), std::vector<std::string>{"6"});
    // Calling RunScript directly keeps the installed debugger, and with it the memory of having
    // warned. Going through Run would install a new one.
    GetEngine().scripting->RunScript(HashString("dbg_test.py"));  // same debugger, second break
    EXPECT_EQ(Stops(m_transcript), (std::vector<std::string>{"6", "6"}));
    // No sleep was recorded, so the debugger gave up on the wait before its first poll.
    EXPECT_TRUE(m_sleeps.empty());
    EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::Python::trace_func", "the script runs on"));
    EXPECT_FALSE(Python::IsScriptDebuggerTracing());
    EXPECT_EQ(EvalLong("y"), 3);
  }

  TEST_F(ScriptDebugger, ItsOwnReportInExceptionModeDoesNotUnwindThroughTheInterpreter)
  {
    NoKeyboard keys;
    std::string transcript;
    {
      // The warning is made inside a trace callback that the C interpreter calls, and a C++
      // exception must not pass through its frames. Returning normally from Run, with y set to 3,
      // shows that none did. The block ends the mode before the checks.
      ExceptionModeGuard guard;
      transcript = Run("dbg_test.py", keys);
    }
    EXPECT_EQ(Stops(transcript), std::vector<std::string>{"6"});
    EXPECT_EQ(EvalLong("y"), 3);
  }

  TEST_F(ScriptDebugger, ABreakPointStartsTheTraceAndRunningOnTakesItAway)
  {
    // The seams are set up by hand because the code below is passed as text and is not a script
    // file that Run could start.
    Python::ScriptedDebugKeys keys({F11});
    Python::DebuggerSeams seams;
    seams.keys = &keys;
    seams.sleep = [](unsigned) {};
    seams.write = [this](const char* text) { m_transcript += text; };
    Python::InstallScriptDebugger(seams);
    EXPECT_FALSE(Python::IsScriptDebuggerTracing());
    ASSERT_TRUE(RunPython("import Glimmerfen\nGlimmerfen.BreakPoint()\nz = 1\n"));
    // __main__ run from here is not a game script: nothing stops, the break stays armed.
    EXPECT_TRUE(m_transcript.empty());
    EXPECT_TRUE(Python::GetScriptDebuggerState().active);
    EXPECT_TRUE(Python::IsScriptDebuggerTracing());
    Run("dbg_test.py", {F5});
    EXPECT_FALSE(Python::IsScriptDebuggerTracing());
    // Nothing was written by the first part, so the single stop at 6 belongs to dbg_test.py alone.
    EXPECT_EQ(Stops(m_transcript), std::vector<std::string>{"6"});
  }

  TEST(ScriptedDebugKeys, HandsOutItsKeysInOrderAndThenRunsOn)
  {
    // 0x41 is 65 and is no debugger key: it is reported and left out, which leaves two keys.
    Python::ScriptedDebugKeys keys({F10, 0x41, F12});
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::ScriptedDebugKeys::ScriptedDebugKeys", "65"));
    EXPECT_EQ(keys.Remaining(), 2u);
    // F5 isn't down while keys are left. Asking for a key out of turn consumes nothing, but asking
    // for the one whose turn it is uses it up, so the order of these checks matters.
    EXPECT_FALSE(keys.IsPressed(F5));
    EXPECT_FALSE(keys.IsPressed(F12));  // not its turn yet
    EXPECT_TRUE(keys.IsPressed(F10));
    EXPECT_FALSE(keys.IsPressed(F10));
    EXPECT_TRUE(keys.IsPressed(F12));
    EXPECT_TRUE(keys.IsPressed(F5));
    EXPECT_FALSE(keys.IsPressed(F11));
  }

  namespace
  {
    // SetWindowKeyState is given a plain function, which can't capture, so the key that is down is
    // kept in a global.
    short g_windowKey = 0;
    // The top bit of the 16-bit result marks a key as held down, as in the Windows key state
    // functions.
    short WindowKeyState(int key) { return key == g_windowKey ? static_cast<short>(0x8000) : 0; }
  }

  TEST(GameDebugKeys, APressInThePluggedInWindowCounts)
  {
    Python::GameDebugKeys keys;
    EXPECT_FALSE(keys.IsPressed(F10));
    keys.SetWindowKeyState(&WindowKeyState);
    EXPECT_TRUE(keys.CanPress());
    g_windowKey = F11;
    EXPECT_TRUE(keys.IsPressed(F11));
    EXPECT_FALSE(keys.IsPressed(F10));
    // The window's answer is a current state, not a stored press: F11 stops counting as soon as it
    // is released.
    g_windowKey = 0;
    EXPECT_FALSE(keys.IsPressed(F11));
  }

  TEST(TerminalKeyDecoder, DecodesFunctionKeysAndTheirLetters)
  {
    struct Case
    {
      const char* bytes;
      int key;  // 0: no debugger key
    };
    // The rows with 0 guard against near misses: an escape followed by n is not the letter n, and
    // a sequence ending in c is not the letter c. In the 24;5 row the second parameter is ignored,
    // and in the last row a doubled escape still leads to F11.
    const Case cases[] = {
      {"\x1b[15~", F5},      {"\x1b[21~", F10},     {"\x1b[23~", F11},   {"\x1b[24~", F12},
      {"\x1b[24;5~", F12},   {"\x1b[[E", F5},       {"n", F10},          {"s", F11},
      {"o", F12},            {"c", F5},             {"N", F10},          {"\x1b[17~", 0},
      {"\x1b[A", 0},         {"\x1bn", 0},          {"\x1bOQ", 0},       {"x", 0},
      {"\x1b[1;2c", 0},      {"\x1b\x1b[23~", F11},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
      Platform::TerminalKeyDecoder decoder;
      decoder.Feed(c.bytes, std::string(c.bytes).size());
      // All four keys are asked for each time, so a sequence that also pressed a wrong key fails,
      // and a row with 0 must answer none of them.
      for (int key : {F5, F10, F11, F12})
        EXPECT_EQ(decoder.TakePress(key), key == c.key) << key;
    }
  }

  TEST(TerminalKeyDecoder, KeepsAPressUntilAskedAndJoinsSplitSequences)
  {
    Platform::TerminalKeyDecoder decoder;
    decoder.Feed("\x1b[2", 3);
    EXPECT_FALSE(decoder.TakePress(F10));
    // The first two bytes complete the earlier part to the sequence for F10, and the c after them
    // is a press of F5. Both are held at once and can be taken in either order.
    decoder.Feed("1~c", 3);
    EXPECT_TRUE(decoder.TakePress(F5));
    EXPECT_FALSE(decoder.TakePress(F5));  // taken
    EXPECT_TRUE(decoder.TakePress(F10));  // kept while other keys were asked for
    // A runaway sequence is dropped, and what follows decodes again.
    const std::string runaway = "\x1b[" + std::string(40, '1') + "~s";
    // Forty digits are too many for a sequence. The s behind it must decode as F11, which shows
    // that the decoder has returned to its starting state.
    decoder.Feed(runaway.data(), runaway.size());
    EXPECT_TRUE(decoder.TakePress(F11));
    EXPECT_FALSE(decoder.TakePress(F10));
  }
}
