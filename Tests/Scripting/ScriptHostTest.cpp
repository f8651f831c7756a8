// The script host: start-up order, the shared __main__, the search path, error reports of
// Python exceptions and of bad scripts, and the garbage-collection schedule.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "Scripting/PythonError.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class ScriptHost : public ScriptFixture
    {
    };
  }

  TEST_F(ScriptHost, StartUpRunsDependenciesThenComponentsThenTheStartUpScript)
  {
    RunStartUpScriptsOnce();
    EXPECT_EQ(EvalText("startup_order"), "['dependencies', 'components', 'startup']");
    // The start-up script used a function the dependencies defined: one shared __main__.
    EXPECT_EQ(EvalLong("doubled"), 42);
    EXPECT_TRUE(EvalBool("'Mover' in dir() and Mover.hp == 3"));
  }

  TEST_F(ScriptHost, TheAnchorScriptsFolderHeadsTheSearchPath)
  {
    const std::string folder = GfTest::FixturePath("Scripting/Resources/");
    EXPECT_EQ(EvalText("__import__('sys').path[0]"), folder);
    EXPECT_TRUE(RunPython("import helper_module\nimported_value = helper_module.VALUE"));
    EXPECT_EQ(EvalLong("imported_value"), 42);
    // Only the first script compiled names __file__, for every script.
    EXPECT_EQ(EvalText("__file__"), folder + "test_sActionList.py");
  }

  TEST_F(ScriptHost, TextIsUtf8WhateverTheLocale)
  {
    // The suite runs under whatever locale CI has; the C locale would make stdout ASCII.
    EXPECT_EQ(EvalText("__import__('sys').stdout.encoding.lower().replace('-', '')"), "utf8");
    EXPECT_TRUE(RunPython("print('Caf\\u00e9 \\u2713')\nprinted_text = True"));
    EXPECT_TRUE(EvalBool("printed_text"));
  }

  TEST_F(ScriptHost, AScriptThatRaisesIsReportedAtItsOutermostFrameAndTheEngineGoesOn)
  {
    GetEngine().scripting->RunScript(HashString("Raises.py"));
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, kError);
    EXPECT_EQ(reports[0].function, "<module>");
    EXPECT_EQ(reports[0].message, "50% off");  // the '%' printed as written
    EXPECT_NE(reports[0].text.find("Raises.py"), std::string::npos);
    EXPECT_NE(reports[0].text.find("6"), std::string::npos);  // the line of the call in the module
    EXPECT_NE(reports[0].text.find("Running script Raises.py."), std::string::npos);
    // What ran before the exception stays done; what follows it did not run.
    EXPECT_TRUE(EvalBool("before_raise"));
    EXPECT_FALSE(EvalBool("'after_raise' in dir()"));
    // And the next script runs normally.
    GetEngine().scripting->RunScript(HashString("SetsFlag.py"));
    EXPECT_TRUE(GfTest::TakeReports().empty());
    EXPECT_TRUE(EvalBool("flag_after_failure"));
  }

  TEST_F(ScriptHost, AnErrorWithoutATracebackIsReportedAtAnUnknownSite)
  {
    PyErr_SetString(PyExc_ValueError, "raised by the engine");
    Python::ReportPythonError();
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].function, "unknown");
    EXPECT_EQ(reports[0].message, "raised by the engine");
    EXPECT_NE(reports[0].text.find("-1"), std::string::npos);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    // With nothing pending nothing is reported.
    Python::ReportPythonError();
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(ScriptHost, ASyntaxErrorNamesTheFileAndLineAndTheScriptThenRunsNothing)
  {
    auto [globals, code] = GetEngine().scripting->GetScriptResource(HashString("Broken.py"));
    EXPECT_NE(globals, nullptr);
    EXPECT_EQ(code, nullptr);
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("Broken.py"), std::string::npos);
    EXPECT_NE(reports[0].message.find("line 3"), std::string::npos);
    GetEngine().scripting->RunScript(HashString("Broken.py"));
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(ScriptHost, AScriptRunsAnotherNestedThroughTheCoresScriptingSystem)
  {
    GetEngine().scripting->RunScript(HashString("Nested.py"));
    EXPECT_EQ(EvalText("nested_ran"), "outer+inner");
  }

  TEST_F(ScriptHost, AMissingScriptIsReportedAndRunsNothing)
  {
    GetEngine().scripting->RunScript(HashString("NoSuchScript.py"));
    auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].message.find("NoSuchScript.py"), std::string::npos);
    EXPECT_NE(reports[0].text.find("Running script NoSuchScript.py."), std::string::npos);
  }

  TEST_F(ScriptHost, TheGarbageCollectorRunsAtEveryHundredthFrame)
  {
    ScriptingSuperSystem& scripting = *GetEngine().scripting;
    // Frames are counted from program start; run up to the next multiple of 100 first.
    const unsigned before = ScriptingSuperSystem::GetCollectionCount();
    int frames = 0;
    while (ScriptingSuperSystem::GetCollectionCount() == before)
    {
      scripting.EndOfFrame();
      ASSERT_LE(++frames, 100);
    }
    for (int i = 0; i < 99; ++i)
      scripting.EndOfFrame();
    EXPECT_EQ(ScriptingSuperSystem::GetCollectionCount(), before + 1);
    scripting.EndOfFrame();
    EXPECT_EQ(ScriptingSuperSystem::GetCollectionCount(), before + 2);

    // A cycle that only the collector can free is gone after the 100th frame.
    ASSERT_TRUE(RunPython("import weakref\n"
                    "class Cyclic: pass\n"
                    "c = Cyclic(); c.me = c\n"
                    "watch = weakref.ref(c)\n"
                    "del c"));
    EXPECT_TRUE(EvalBool("watch() is not None"));
    for (int i = 0; i < 100; ++i)
      scripting.EndOfFrame();
    EXPECT_TRUE(EvalBool("watch() is None"));
  }
}
