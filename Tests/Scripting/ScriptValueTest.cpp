// Values crossing between reflection and scripts, both ways.
#include <gtest/gtest.h>

#include "Core/CoreEvents.h"
#include "Math/AABB.h"
#include "Math/Normal3.h"
#include "Meta/MetaFunction.h"
#include "ScriptTestSupport.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptValues.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class ScriptValues : public ScriptFixture
    {
    };

    // The Python reference ends with this function. A variant that does not own its data points
    // into the script object, so such an expression has to name an object that a global keeps
    // alive, like "shared" below. The flag is false both when the expression raised and when the
    // value has no conversion.
    Variant Convert(const std::string& expression, bool* converted = nullptr)
    {
      Python::PyRef value = Eval(expression);
      Variant out;
      bool ok = value && Python::PyObjectToVariant(value.Get(), out);
      if (converted)
        *converted = ok;
      return out;
    }
  }

  // Checks the reflected type before reading the data, since GetData gives an untyped pointer and
  // the cast must match that type.
  TEST_F(ScriptValues, PythonValuesCrossByTheirExactType)
  {
    Variant yes = Convert("True");
    // In Python a bool is also an int, so True would arrive as a number if the int check came
    // first.
    ASSERT_EQ(yes.GetMeta(), GetMeta<bool>());
    EXPECT_TRUE(*static_cast<bool*>(yes.GetData()));
    Variant one = Convert("1");
    ASSERT_EQ(one.GetMeta(), GetMeta<Meta::ReflectedLong>());
    EXPECT_EQ(*static_cast<int32_t*>(one.GetData()), 1);
    Variant half = Convert("2.5");
    ASSERT_EQ(half.GetMeta(), GetMeta<double>());
    EXPECT_EQ(*static_cast<double*>(half.GetData()), 2.5);
    // The doubled backslash leaves the escape to Python, which makes one character of it. In the
    // HashString it takes two bytes, C3 A9.
    Variant text = Convert("'Caf\\u00e9'");
    ASSERT_EQ(text.GetMeta(), GetMeta<HashString>());
    EXPECT_STREQ(static_cast<HashString*>(text.GetData())->GetCString(), "Caf\xC3\xA9");  // UTF-8
    // These four are copies owned by the variant, so they stay valid after Convert has released
    // the Python value.
    EXPECT_TRUE(yes.IsOwner() && one.IsOwner() && half.IsOwner() && text.IsOwner());

    bool converted = true;
    // An instance of a subclass of int is refused although it is an int, because types are
    // compared exactly.
    ASSERT_TRUE(RunPython("class MyInt(int): pass"));
    Convert("MyInt(3)", &converted);
    EXPECT_FALSE(converted);
    Convert("[1, 2]", &converted);
    EXPECT_FALSE(converted);
  }

  TEST_F(ScriptValues, AnIntBeyondThirtyTwoBitsRaisesOverflow)
  {
    bool converted = true;
    // 2147483648, one more than a signed 32-bit int holds.
    Convert("2**31", &converted);
    EXPECT_FALSE(converted);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_OverflowError));
    // The conversion leaves the exception pending instead of reporting it. It must be cleared
    // before more Python code runs.
    PyErr_Clear();
    // Python takes the power first and then the sign, which gives -2147483648, the lowest value
    // that fits.
    Variant lowest = Convert("-2**31", &converted);
    ASSERT_TRUE(converted);
    EXPECT_EQ(*static_cast<int32_t*>(lowest.GetData()), INT32_MIN);
  }

  TEST_F(ScriptValues, AScriptVectorIsReadAndWrittenInPlace)
  {
    ASSERT_TRUE(RunPython("from v3u import PyVec3\nshared = PyVec3(1, 2, 3)"));
    Variant v = Convert("shared");
    ASSERT_EQ(v.GetMeta(), GetMeta<Vector3>());
    // No copy is made, so the write on the next line goes straight into the script's vector and
    // the script reads 20 back.
    EXPECT_FALSE(v.IsOwner());
    static_cast<Vector3*>(v.GetData())->y = 20.0f;
    EXPECT_DOUBLE_EQ(EvalDouble("shared.y"), 20.0);
  }

  TEST_F(ScriptValues, EngineValuesCrossByKind)
  {
    int number = -7;
    // The lowest value whose top bit is set: the same 32 bits read as signed are -2147483648.
    unsigned big = 2147483648u;
    bool flag = true;
    float ratio = 0.25f;
    HashString name("Caf\xC3\xA9");
    Vector3 v(1, 2, 3);
    struct Case
    {
      VariantRef value;
      const char* expected;
    };
    const Case cases[] = {
      {VariantRef::Of(number), "-7"},
      {VariantRef::Of(big), "-2147483648"},  // through a signed 32-bit int, as scripts always saw it
      {VariantRef::Of(flag), "True"},
      {VariantRef::Of(ratio), "0.25"},
      {VariantRef::Of(name), "Caf\xC3\xA9"},
      {VariantRef::Of(v), "[1.000000,2.000000,3.000000]"},
      {VariantRef(), "None"},
    };
    for (const Case& c : cases)
    {
      // VariantToPyObject returns a new reference, which PyRef takes over and releases at the end
      // of the round.
      Python::PyRef object(Python::VariantToPyObject(c.value));
      ASSERT_TRUE(object);
      EXPECT_EQ(Python::ObjectText(object.Get()), c.expected);
    }
    Python::PyRef asBool(Python::VariantToPyObject(VariantRef::Of(flag)));
    // The text comparison above would also pass for a string "True", so the type is checked
    // separately.
    EXPECT_TRUE(PyBool_Check(asBool.Get()));  // a reflected bool stays a bool
  }

  TEST_F(ScriptValues, KindsWithoutAScriptFormAreReported)
  {
    Normal3 n(0, 1, 0);
    // The null comes with a report, so the caller learns of the failure without a pending Python
    // exception being looked at here.
    EXPECT_EQ(Python::VariantToPyObject(VariantRef::Of(n)), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::VariantToPyObject", "Not supported yet"));
    AABB box;
    box.min = Point3(1, 2, 3);
    // A box is reported in the same way but still yields a value, its min corner. That is why min
    // alone is set above.
    Python::PyRef corner(Python::VariantToPyObject(VariantRef::Of(box)));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::VariantToPyObject", "Not supported yet"));
    ASSERT_TRUE(corner);
    EXPECT_EQ(Python::ObjectText(corner.Get()), "[1.000000,2.000000,3.000000]");
  }

  TEST_F(ScriptValues, TextsWithBytesThatAreNotUtf8StillCross)
  {
    // The byte E9 cannot stand alone in UTF-8, so a strict decoder would raise here.
    HashString latin("caf\xE9");
    Python::PyRef text(Python::VariantToPyObject(VariantRef::Of(latin)));
    ASSERT_TRUE(text);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    // The bad byte becomes one character of its own: three letters and that one make 4.
    EXPECT_EQ(PyUnicode_GetLength(text.Get()), 4);
    // Something that is no string gives an empty text and a report, not an exception.
    EXPECT_EQ(Python::UnicodeToString(Eval("3").Get()).GetLength(), 0);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::UnicodeToString", "Expected a string"));
  }

  TEST_F(ScriptValues, PyCallPassesConvertedArgumentsAndReturnsTheResult)
  {
    ASSERT_TRUE(RunPython("def add(a, b):\n    return a + b\n"
                          "def fails(a):\n    raise KeyError('missing')"));
    Python::PyRef add = Eval("add");
    int a = 40;
    float b = 2.5f;
    // The first argument is the callable and the rest are passed to it. The array holds the bare
    // pointer from add.Get(), so the PyRef has to live until the call is done.
    VariantRef args[3] = {VariantRef(add.Get(), GetMeta<PyObjectWrapper>()), VariantRef::Of(a), VariantRef::Of(b)};
    Variant result;
    Python::PyCallFunction().Invoke(result, nullptr, args, 3);
    // The int 40 and the float 2.5 add up to a Python float, which comes back as a double.
    ASSERT_EQ(result.GetMeta(), GetMeta<double>());
    EXPECT_DOUBLE_EQ(*static_cast<double*>(result.GetData()), 42.5);

    Python::PyRef fails = Eval("fails");
    VariantRef failing[2] = {VariantRef(fails.Get(), GetMeta<PyObjectWrapper>()), VariantRef::Of(a)};
    Variant none;
    Python::PyCallFunction().Invoke(none, nullptr, failing, 2);
    // A Python exception does not pass to the caller. It ends in a report and the result stays
    // empty.
    EXPECT_TRUE(none.IsEmpty());
    // A KeyError prints its key with quotes, hence the inner ones.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "fails", "'missing'"));

    Variant nothing;
    // With a count of 0 there is no callable to take from the array, so the null array must not be
    // read.
    Python::PyCallFunction().Invoke(nothing, nullptr, nullptr, 0);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::PyCall", "at least one argument"));
  }

  TEST_F(ScriptValues, EventsCrossAsTheirScriptObjectOrAsHandles)
  {
    ASSERT_TRUE(RunPython("import Glimmerfen\nev = Glimmerfen.ScriptEvent()\nev.hp = 3"));
    Variant carried = Convert("ev");
    ASSERT_EQ(carried.GetMeta(), GetMeta<ScriptEvent>());
    auto* event = static_cast<ScriptEvent*>(carried.GetData());
    // Sends the C++ event back to Python. It must come out as the very object the script made, or
    // attributes such as hp, which the script added, would be lost.
    Python::PyRef back(Python::VariantToPyObject(VariantRef(event, event->GetMeta())));
    SetGlobal("back", back);
    EXPECT_TRUE(EvalBool("back is ev and back.hp == 3"));

    UpdateEvent update(1.0f / 60.0f);
    SetGlobal("update", Python::PyRef(Python::VariantToPyObject(VariantRef(&update, update.GetMeta()))));
    // An event that was not made by a script has no Python object to return to, so it is wrapped
    // in a Handle that reads the members by name.
    EXPECT_EQ(EvalText("type(update).__name__"), "Handle");
    // The time step is stored as a float, so it differs slightly from the double 1/60.
    EXPECT_NEAR(EvalDouble("update.dt"), 1.0 / 60.0, 1e-7);
    EXPECT_EQ(EvalText("update"), "UpdateEvent,dt:0.016667");
  }
}
