// The script vector and normal types: arithmetic, in-place operators, module functions, and the
// exact texts of refused operands.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptTestSupport.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class ScriptVectors : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        // The imports go into the shared __main__, where the expressions of all tests below look
        // them up. A failed ASSERT in SetUp makes gtest skip the test body.
        ASSERT_TRUE(RunPython("import v3u, n3u, math\nfrom v3u import PyVec3\nfrom n3u import PyNormal3"));
      }
    };

    struct VectorCase
    {
      const char* expression;
      double x, y, z;
    };

    // The components of the vector the expression yields, each within 1e-5.
    void ExpectVector(const std::string& expression, double x, double y, double z)
    {
      // Binding the value first evaluates the expression once, although three components are read.
      // The ASSERT leaves this helper but not the test that called it.
      ASSERT_TRUE(RunPython("_v = " + expression)) << expression;
      EXPECT_NEAR(EvalDouble("_v.x"), x, 1e-5) << expression;
      EXPECT_NEAR(EvalDouble("_v.y"), y, 1e-5) << expression;
      EXPECT_NEAR(EvalDouble("_v.z"), z, 1e-5) << expression;
    }

    // The TypeError text the statement raises.
    std::string RaisedTypeError(const std::string& statement)
    {
      // The statement is put on one indented line, so it has to be a single line itself. When
      // nothing is raised, _err is None and the result is the text "None".
      const std::string probe = "try:\n    " + statement +
                                "\n    _err = None\nexcept TypeError as e:\n    _err = str(e)\n";
      // An exception of another type escapes the probe. RunPython has then taken its report, and
      // the fixed text keeps it apart from a TypeError's message.
      if (!RunPython(probe))
        return "<other exception>";
      return EvalText("_err");
    }
  }

  TEST_F(ScriptVectors, ArithmeticMatchesTheEngineVector)
  {
    // The rotation cases fix the order of the angles and their sense: the third turns about z and
    // takes the x axis to the y axis, the first turns about x and takes the z axis to minus y.
    // Normalising (3, 0, 4) divides by its length 5. A bool counts as the number 1 or 0 when it
    // scales a vector.
    const VectorCase cases[] = {
      {"PyVec3(1, 2, 3) + PyVec3(4, 5, 6)", 5, 7, 9},
      {"PyVec3(1, 2, 3) - PyVec3(4, 5, 6)", -3, -3, -3},
      {"PyVec3(1, 2, 3) * 2", 2, 4, 6},
      {"PyVec3(1, 2, 3) * True", 1, 2, 3},
      {"PyVec3(2, 4, 6) / 4", 0.5, 1, 1.5},
      {"-PyVec3(1, -2, 3)", -1, 2, -3},
      {"v3u.Cross(PyVec3(1, 0, 0), PyVec3(0, 1, 0))", 0, 0, 1},
      {"v3u.Normalize(PyVec3(3, 0, 4))", 0.6, 0, 0.8},
      {"v3u.Lerp(PyVec3(0, 0, 0), PyVec3(1, 2, 3), 2)", 2, 4, 6},  // t is not clamped
      {"v3u.Rotate(PyVec3(1, 0, 0), 0, 0, math.pi / 2)", 0, 1, 0},
      {"v3u.Rotate(PyVec3(0, 0, 1), math.pi / 2, 0, 0)", 0, -1, 0},
      {"v3u.Construct()", 0, 0, 0},
      {"v3u.ConstructXYZ(1, 2.5, -3)", 1, 2.5, -3},
      {"n3u.FromVec(PyVec3(3, 0, 0))", 3, 0, 0},  // not normalised
      {"n3u.Normalize(PyNormal3(0, 0, 2))", 0, 0, 1},
      {"PyNormal3(1, 2, 3) + PyNormal3(1, 1, 1)", 2, 3, 4},
    };
    for (const VectorCase& c : cases)
      ExpectVector(c.expression, c.x, c.y, c.z);
  }

  TEST_F(ScriptVectors, ScalarResultsOfTheModuleFunctions)
  {
    // 4 + 10 + 18. Results without a square root are small whole numbers and are compared as exact
    // doubles; the magnitudes are allowed a small error.
    EXPECT_DOUBLE_EQ(EvalDouble("v3u.Dot(PyVec3(1, 2, 3), PyVec3(4, 5, 6))"), 32.0);
    EXPECT_NEAR(EvalDouble("v3u.Magnitude(PyVec3(3, 4, 12))"), 13.0, 1e-5);
    EXPECT_DOUBLE_EQ(EvalDouble("v3u.MagnitudeSquared(PyVec3(1, 2, 2))"), 9.0);
    // The letters name the order of the operands: DotVN takes the vector first, DotNV the normal
    // first.
    EXPECT_DOUBLE_EQ(EvalDouble("n3u.DotVN(PyVec3(1, 2, 3), PyNormal3(0, 1, 0))"), 2.0);
    EXPECT_DOUBLE_EQ(EvalDouble("n3u.DotNV(PyNormal3(0, 0, 1), PyVec3(1, 2, 3))"), 3.0);
    EXPECT_NEAR(EvalDouble("n3u.Magnitude(PyNormal3(0, 3, 4))"), 5.0, 1e-6);
  }

  TEST_F(ScriptVectors, InPlaceOperatorsKeepTheObject)
  {
    // Step by step v is (2, 3, 4), (4, 6, 8), (3, 5, 7) and then a third of that. The operators
    // must hand back the same object, or other names bound to the vector would miss the change.
    ASSERT_TRUE(RunPython("v = PyVec3(1, 2, 3)\nw = PyVec3(1, 1, 1)\nkept = id(v)\n"
                          "v += w\nv *= 2\nv -= w\nv /= 3\n"
                          "same = id(v) == kept"));
    EXPECT_TRUE(EvalBool("same"));
    ExpectVector("v", 1, 5.0 / 3.0, 7.0 / 3.0);
    // Both functions change the vector they are given. w can be overwritten here because the
    // operators above are done with it.
    ASSERT_TRUE(RunPython("u = PyVec3(3, 0, 4)\nv3u.NormalizeThis(u)\nv3u.SetXYZ(w, 7, 8, 9)"));
    ExpectVector("u", 0.6, 0, 0.8);
    ExpectVector("w", 7, 8, 9);
    // Rotate leaves its argument as it was.
    ASSERT_TRUE(RunPython("r = PyVec3(1, 0, 0)\n_ = v3u.Rotate(r, 0, 0, 1.0)"));
    ExpectVector("r", 1, 0, 0);
  }

  TEST_F(ScriptVectors, TheTextFormPrintsSixDecimals)
  {
    EXPECT_EQ(EvalText("v3u.ConstructXYZ(1, 2, 3)"), "[1.000000,2.000000,3.000000]");
    EXPECT_EQ(EvalText("PyVec3(-0.5, 0, 1e3)"), "[-0.500000,0.000000,1000.000000]");
  }

  TEST_F(ScriptVectors, RefusedOperandsRaiseTheEnginesTexts)
  {
    // The operands are looked at in their written order, so with the number on the left the right
    // side is the vector, and that is refused. Scaling needs the vector on the left.
    EXPECT_EQ(RaisedTypeError("2 * PyVec3(1, 2, 3)"), "rhs must be a float!");
    EXPECT_EQ(RaisedTypeError("PyVec3(1, 2, 3) * PyVec3(1, 2, 3)"), "rhs must be a float!");
    EXPECT_EQ(RaisedTypeError("PyVec3(1, 2, 3) / 'x'"), "rhs must be a float!");
    EXPECT_EQ(RaisedTypeError("PyVec3(1, 2, 3) + 1"), "Parameter of vector add wasn't a vector!");
    // Vectors and normals do not mix in either direction, and the left operand decides which text
    // is raised.
    EXPECT_EQ(RaisedTypeError("PyVec3(1, 2, 3) - PyNormal3(1, 2, 3)"), "Parameter of vector sub wasn't a vector!");
    EXPECT_EQ(RaisedTypeError("PyNormal3(1, 2, 3) + PyVec3(1, 2, 3)"), "Parameter of normal add wasn't a normal!");
    EXPECT_NE(RaisedTypeError("PyVec3()"), "");  // three numbers are required
    EXPECT_NE(RaisedTypeError("PyVec3(1, 2, 3) < PyVec3(1, 2, 3)"), "");
    EXPECT_TRUE(GfTest::TakeReports().empty());  // operators raise without reporting
  }

  // Unlike the operators, the module functions do both: they raise a TypeError for the script and
  // put the same text in a report.
  TEST_F(ScriptVectors, RefusedModuleArgumentsRaiseAndReport)
  {
    struct Refusal
    {
      const char* call;
      const char* message;
    };
    // The texts are compared in full, so any change of wording in the modules shows up here.
    const Refusal refusals[] = {
      {"v3u.Dot(PyVec3(1, 2, 3), 4)", "Dot must be called on two vectors!"},
      {"v3u.Magnitude(3)", "Cross must be called on two vectors!"},
      {"v3u.Normalize('v')", "Normalize must be called on two vectors!"},
      {"v3u.SetXYZ(PyNormal3(1, 2, 3), 1, 2, 3)", "A PyVec3 is required!"},
      {"n3u.Dot(PyNormal3(1, 2, 3))", "Expected two args, recieved {1}."},
      {"n3u.SetXYZ(PyNormal3(1, 2, 3), 1, 2)", "Expected four args, recieved {3}."},
      {"n3u.FromVec(PyNormal3(1, 2, 3))", "PyNormal3 and a PyVector3 are required!"},
      {"n3u.Magnitude(PyVec3(1, 2, 3))", "Cross must be called on a normal!"},
    };
    for (const Refusal& refusal : refusals)
    {
      EXPECT_EQ(RaisedTypeError(refusal.call), refusal.message) << refusal.call;
      // The first letter of the call tells the module: "v3u.Dot" is looked for under
      // Vector3Module, "n3u.Dot" under Normal3Module.
      const char* module = refusal.call[0] == 'v' ? "Glimmerfen::Python::Vector3Module" : "Glimmerfen::Python::Normal3Module";
      EXPECT_TRUE(GfTest::TookOneReport(kError, module, refusal.message)) << refusal.call;
    }
  }

  TEST_F(ScriptVectors, ANonNumberBuildsNothingAndFailsCleanly)
  {
    EXPECT_NE(RaisedTypeError("v3u.ConstructXYZ(1, 'two', 3)"), "");
    // Clears the list so that reports from the refused call do not reach later checks.
    GfTest::TakeReports();
    // The bad argument sits between two good ones. If the components were written while the
    // arguments were still being read, x would already be 9 when the None is found.
    ASSERT_TRUE(RunPython("keep = PyVec3(1, 2, 3)\ntry:\n    v3u.SetXYZ(keep, 9, None, 9)\nexcept TypeError:\n    pass"));
    GfTest::TakeReports();
    ExpectVector("keep", 1, 2, 3);  // nothing changed by the refused call
    EXPECT_EQ(PyErr_Occurred(), nullptr);
  }

  // Engine work done on a script's behalf may run with reports thrown (a handler of a component's
  // "%sDestroyed", for one); a report raised by an operator must reach the script as a Python
  // exception, never unwind through the interpreter.
  TEST_F(ScriptVectors, AReportThrownInsideAnOperatorBecomesAPythonError)
  {
    // The NaN is put in through the attribute, which raises nothing. The negation then has to
    // construct a new normal from it, and that constructor makes the report.
    ASSERT_TRUE(RunPython("bad = PyNormal3(1, 2, 3)\nbad.x = float('nan')\nv = PyVec3(1, 2, 3)"));
    struct Case
    {
      const char* statement;
      const char* message;
    };
    const Case cases[] = {
      {"-bad", "A value of NaN was passed into Normal3 constructor."},
      {"v / 0", "Dividing a vector by zero is not allowed."},
      {"v /= 0", "Dividing a vector by zero is not allowed."},
    };
    for (const Case& c : cases)
    {
      // Catches RuntimeError alone, so an error of another type makes RunPython fail and names
      // itself in the message.
      const std::string probe = std::string("try:\n    ") + c.statement +
                                "\n    _err = None\nexcept RuntimeError as e:\n    _err = str(e)\n";
      {
        // The inner block ends the throwing mode before the results are read, so the evaluation
        // below runs in the usual mode.
        ExceptionModeGuard thrown;
        ASSERT_TRUE(RunPython(probe)) << c.statement;
      }
      // A search and not a comparison, as the exception's text may hold more than the message.
      EXPECT_NE(EvalText("_err").find(c.message), std::string::npos) << c.statement << ": " << EvalText("_err");
      EXPECT_EQ(PyErr_Occurred(), nullptr) << c.statement;
    }
    // For "v /= 0" the check has to come before the first component is written, as that operator
    // works on v itself.
    ExpectVector("v", 1, 2, 3);  // the refused division changed nothing
  }
}
