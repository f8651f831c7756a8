// The seams of the script layer: the debugger's break-point hook, the error text limit, and
// the Python forms of the math types attached to their reflection records.
#include <gtest/gtest.h>

#include <string>

#include "Math/AABB.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "ScriptTestSupport.h"
#include "Scripting/BreakPointHook.h"
#include "Scripting/PythonError.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class ScriptSeams : public ScriptFixture
    {
    };

    int g_breaks = 0;
    int g_traced = 0;
    // Stands in for a debugger's trace function. Returning 0 lets the script go on; another value
    // would tell Python that the trace function raised an error.
    int CountingTrace(PyObject*, PyFrameObject*, int, PyObject*)
    {
      ++g_traced;
      return 0;
    }
  }

  // Goes through three states: no hooks installed, hooks installed but no break point reached, and
  // a break point reached.
  TEST_F(ScriptSeams, BreakPointCallsTheDebuggerAndStartsItsTrace)
  {
    ASSERT_TRUE(RunPython("import Glimmerfen\nassert Glimmerfen.BreakPoint() is None"));  // no debugger: nothing
    Python::ScriptDebuggerHooks hooks;
    hooks.onBreakPoint = [] { ++g_breaks; };
    hooks.traceFunction = &CountingTrace;
    Python::InstallScriptDebuggerHooks(hooks);
    // Installing the hooks does not trace anything yet. The trace starts with the call to
    // BreakPoint.
    EXPECT_EQ(g_traced, 0);
    // The two assignments after the break point give the new trace function something to be called
    // for.
    ASSERT_TRUE(RunPython("Glimmerfen.BreakPoint()\nafter_break = 1\nafter_break += 1"));
    EXPECT_EQ(g_breaks, 1);
    EXPECT_GT(g_traced, 0);
    // The interpreter is shared by the whole process, so a trace or hook left behind would go on
    // counting in later tests. The default hooks bring back the state without a debugger.
    PyEval_SetTrace(nullptr, nullptr);
    Python::InstallScriptDebuggerHooks(Python::ScriptDebuggerHooks());
  }

  TEST_F(ScriptSeams, APythonErrorTextIsCutAt255Characters)
  {
    const std::string longText(400, 'x');
    // The result is null, so a caller can set the error and return in one statement. The error
    // stays pending until it is reported on the next line.
    EXPECT_EQ(Python::SetPythonError(PyExc_ValueError, "%s", longText.c_str()), nullptr);
    Python::ReportPythonError();
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    // Of the 400 characters the first 255 remain, with no mark for the cut and no exception type
    // in front.
    EXPECT_EQ(reports[0].message, std::string(255, 'x'));
  }

  TEST_F(ScriptSeams, MathTypesConvertThroughTheirReflectionRecords)
  {
    MetaData* vector = GetMeta<Vector3>();
    ASSERT_TRUE(vector->HasPyObjectConverter());
    Vector3 v(1, 2, 3);
    SetGlobal("converted", Python::PyRef(vector->ToPyObject(&v)));
    EXPECT_EQ(EvalText("converted"), "[1.000000,2.000000,3.000000]");
    ASSERT_TRUE(RunPython("converted.z = 9"));
    Vector3 back;
    // Reads into a separate vector, so the 9 can only have come through the Python object.
    vector->FromPyObject(Eval("converted").Get(), &back);
    EXPECT_FLOAT_EQ(back.z, 9.0f);

    Ray3 ray;
    ray.origin = Vector3(0, 1, 0);
    ray.direction = Vector3(0, 0, -1);
    SetGlobal("ray", Python::PyRef(GetMeta<Ray3>()->ToPyObject(&ray)));
    // A ray becomes a pair in Python: index 0 is the origin, index 1 the direction.
    EXPECT_EQ(EvalText("ray[1]"), "[0.000000,0.000000,-1.000000]");
    Ray3 copied;
    GetMeta<Ray3>()->FromPyObject(Eval("ray").Get(), &copied);
    EXPECT_FLOAT_EQ(copied.origin.y, 1.0f);
    EXPECT_FLOAT_EQ(copied.direction.z, -1.0f);

    AABB box;
    // A box is read from a pair as well, so the ray's pair serves: origin to min, direction to
    // max. The corners are stored as given. Sorting them would have made min.y 0 instead of 1.
    GetMeta<AABB>()->FromPyObject(Eval("ray").Get(), &box);
    EXPECT_FLOAT_EQ(box.min.y, 1.0f);
    EXPECT_FLOAT_EQ(box.max.z, -1.0f);
    // A plain number is no pair: the converter reports it and leaves the box with its earlier
    // values.
    GetMeta<AABB>()->FromPyObject(Eval("3").Get(), &box);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::AABBConverter::FromPyObject", "pair of PyVec3"));
    EXPECT_FLOAT_EQ(box.min.y, 1.0f);  // unchanged
  }
}
