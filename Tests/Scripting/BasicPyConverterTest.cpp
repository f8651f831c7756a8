// The basic types and HashString crossing to and from Python, with the converters scripting
// attaches when it registers its types.
#include <Python.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "Math/AABB.h"
#include "Math/Normal3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Meta/MetaData.h"
#include "Scripting/PythonInterpreter.h"
#include "ScriptTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  // Runs values through the converters by the registered type name and checks after each test that
  // no Python error was left behind.
  class PythonConversion : public ScriptTest::ScriptFixture
  {
  protected:
    void SetUp() override
    {
      // The base fixture comes first: the assertion after it relies on the interpreter being up.
      ScriptTest::ScriptFixture::SetUp();
      ASSERT_TRUE(Py_IsInitialized());
    }
    void TearDown() override
    {
      EXPECT_FALSE(PyErr_Occurred()) << "a Python error was left pending";
      // Clears it after reporting, so that one forgotten error does not fail the tests that
      // follow.
      PyErr_Clear();
    }

    // Evaluates a Python expression; a new reference.
    static PyObject* Eval(const char* expression)
    {
      // A fresh dictionary for each call keeps expressions from seeing each other's names. Python
      // adds the builtins itself, which is why __import__ works in them.
      PyObject* globals = PyDict_New();
      PyObject* result = PyRun_String(expression, Py_eval_input, globals, globals);
      Py_DECREF(globals);
      // Does not stop the test: null goes back to the caller, and the Python error stays pending
      // for TearDown to report.
      EXPECT_NE(result, nullptr) << expression;
      return result;
    }

    // Reads the expression into a value of the named type, starting from `initial`.
    template <typename T>
    static T FromPython(const char* type, const char* expression, T initial)
    {
      PyObject* object = Eval(expression);
      // Pass an initial value that differs from the expected one, or a converter that writes
      // nothing would go unnoticed. T must be as wide as the named type, because the converter
      // gets only an address.
      T value = initial;
      GetMetaByName(type)->FromPyObject(object, &value);
      Py_XDECREF(object);
      return value;
    }

    static std::string Repr(PyObject* object)
    {
      PyObject* repr = PyObject_Repr(object);
      // The characters belong to the str object, so they are copied before the reference is
      // dropped.
      std::string text = PyUnicode_AsUTF8(repr);
      Py_DECREF(repr);
      return text;
    }

    template <typename T>
    static std::string ToPython(const char* type, T value)
    {
      PyObject* object = GetMetaByName(type)->ToPyObject(&value);
      EXPECT_NE(object, nullptr);
      // The type name is added because the repr alone does not tell which Python type was made:
      // the result reads like "-5 int".
      std::string text = Repr(object) + " " + Py_TYPE(object)->tp_name;
      Py_XDECREF(object);
      return text;
    }
  };
}

// The engine's interpreter is isolated, and starting it again leaves it as it is.
TEST_F(PythonConversion, StartingAgainLeavesTheRunningInterpreterAlone)
{
  EXPECT_TRUE(Py_IsInitialized());
  EXPECT_TRUE(Python::StartInterpreter());
  // Both flags are 1 in an isolated interpreter, so the sum is 2 only when the user's site folder
  // and the PYTHON variables are both ignored.
  PyObject* flags = Eval("__import__('sys').flags.no_user_site + __import__('sys').flags.ignore_environment");
  EXPECT_EQ(PyLong_AsLong(flags), 2);
  Py_XDECREF(flags);
  PyObject* bytecode = Eval("__import__('sys').dont_write_bytecode");
  // True is a single object in Python, so comparing the pointers is enough.
  EXPECT_EQ(bytecode, Py_True);
  Py_XDECREF(bytecode);
  // The interpreter leaves the process's SIGINT handling alone.
  auto previous = std::signal(SIGINT, SIG_DFL);
  // std::signal can only tell the current handler by replacing it. Getting SIG_DFL back shows that
  // Python did not install its own.
  EXPECT_EQ(previous, SIG_DFL);
  std::signal(SIGINT, previous);
}

TEST_F(PythonConversion, RegisteringScriptingGivesEveryValueTypeItsConverter)
{
  const char* const names[] = {"int",    "char",   "unsigned", "bool",    "float", "double", "long",
                               "unsigned __int64", "HashString", "Vector3", "Normal3", "Ray3", "AABB"};
  // The names are the ones the types are registered under, so a missing type and a type without a
  // converter fail separately.
  for (const char* name : names)
  {
    SCOPED_TRACE(name);
    MetaData* meta = GetMetaByName(name);
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->HasPyObjectConverter());
  }
}

TEST_F(PythonConversion, NumbersToPython)
{
  EXPECT_EQ(ToPython<int>("int", -5), "-5 int");
  EXPECT_EQ(ToPython<int32_t>("long", 2147483647), "2147483647 int");
  // A char crosses as a signed number, not as a one-letter str.
  EXPECT_EQ(ToPython<char>("char", static_cast<char>(-3)), "-3 int");
  EXPECT_EQ(ToPython<unsigned>("unsigned", 4294967295u), "4294967295 int");
  // Above the signed 64-bit range, so a converter going through a signed type would give -1.
  EXPECT_EQ(ToPython<uint64_t>("unsigned __int64", UINT64_MAX), "18446744073709551615 int");
  // A Python int, not a Python bool.
  EXPECT_EQ(ToPython<bool>("bool", true), "1 int");
  EXPECT_EQ(ToPython<float>("float", 0.5f), "0.5 float");
  EXPECT_EQ(ToPython<double>("double", -2.25), "-2.25 float");
}

TEST_F(PythonConversion, NumbersFromPython)
{
  EXPECT_EQ(FromPython<int>("int", "5", 0), 5);
  EXPECT_EQ(FromPython<int>("int", "-2147483648", 0), INT32_MIN);
  EXPECT_EQ(FromPython<int32_t>("long", "123", 0), 123);
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(FromPython<char>("char", "300", 0), 44);
  // A negative number wraps for the 32-bit unsigned type, whereas the 64-bit one refuses it, as
  // the failing reads further down show.
  EXPECT_EQ(FromPython<unsigned>("unsigned", "-1", 0), 4294967295u);
  EXPECT_EQ(FromPython<unsigned>("unsigned", "4294967295", 0), 4294967295u);
  EXPECT_EQ(FromPython<uint64_t>("unsigned __int64", "2**64 - 1", 0), UINT64_MAX);
  EXPECT_EQ(FromPython<bool>("bool", "True", false), true);
  // Starts from true, so that false can only come from the converter.
  EXPECT_EQ(FromPython<bool>("bool", "0", true), false);
  EXPECT_EQ(FromPython<float>("float", "1.5", 0.0f), 1.5f);
  EXPECT_EQ(FromPython<float>("float", "3", 0.0f), 3.0f);
  EXPECT_EQ(FromPython<double>("double", "0.1", 0.0), 0.1);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(PythonConversion, FloatsWhereIntegersAreExpectedTruncate)
{
  EXPECT_EQ(FromPython<int>("int", "2.7", 0), 2);
  // Toward zero, not down to -3.
  EXPECT_EQ(FromPython<int>("int", "-2.7", 0), -2);
  EXPECT_EQ(FromPython<unsigned>("unsigned", "7.9", 0), 7u);
  // 2 to the 63rd is one more than the largest signed 64-bit value, so the float cannot pass
  // through a signed integer on its way.
  EXPECT_EQ(FromPython<uint64_t>("unsigned __int64", "2.0**63", 0), 0x8000000000000000ull);
  // Truncated to 0 before it is tested, so a half is false here although Python itself calls 0.5
  // true.
  EXPECT_EQ(FromPython<bool>("bool", "0.5", true), false);
  EXPECT_EQ(FromPython<char>("char", "65.2", 0), 65);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(PythonConversion, FailedReadsAreClearedReportedAndChangeNothing)
{
  struct Row
  {
    const char* type;
    const char* expression;
    const char* function;
  };
  // 2**40 is too large for the 32-bit target but fits 64 bits, while 2**70 fits neither; both must
  // fail in the same way. The other rows are objects of the wrong type or values out of range.
  const Row rows[] = {
      {"int", "2**40", "Glimmerfen::Meta::StandardPyObjectConverter<int>::FromPyObject"},
      {"int", "'seven'", "Glimmerfen::Meta::StandardPyObjectConverter<int>::FromPyObject"},
      {"int", "2**70", "Glimmerfen::Meta::StandardPyObjectConverter<int>::FromPyObject"},
      {"unsigned", "2**32", "Glimmerfen::Meta::StandardPyObjectConverter<unsigned int>::FromPyObject"},
      {"unsigned __int64", "-1", "Glimmerfen::Meta::StandardPyObjectConverter<unsigned __int64>::FromPyObject"},
      {"double", "None", "Glimmerfen::Meta::StandardPyObjectConverter<double>::FromPyObject"},
      {"float", "[1]", "Glimmerfen::Meta::StandardPyObjectConverter<float>::FromPyObject"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.type) + " " + row.expression);
    alignas(8) unsigned char storage[8];
    // A known pattern in all 8 bytes, enough for the widest type, shows even a partial write.
    std::memset(storage, 0x5A, sizeof(storage));
    PyObject* object = Eval(row.expression);
    GetMetaByName(row.type)->FromPyObject(object, storage);
    Py_XDECREF(object);
    // The converter must clear the Python error it caused; left pending, it would surface in some
    // later, unrelated call.
    EXPECT_FALSE(PyErr_Occurred());
    for (unsigned char byte : storage)
      EXPECT_EQ(byte, 0x5A);
    auto reports = GfTest::TakeReports();
    // Taking the reports also empties the list, so each row counts its own.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, kError);
    EXPECT_EQ(reports[0].function, row.function);
  }
}

TEST_F(PythonConversion, HashStringCrossesAsUtf8BothWays)
{
  // Plain ASCII, the empty text, and characters of two and three bytes in UTF-8.
  const char* texts[] = {"lantern", "", "caf\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "snow \xe2\x9d\x84"};
  for (const char* text : texts)
  {
    SCOPED_TRACE(text);
    HashString in(text);
    PyObject* object = GetMeta<HashString>()->ToPyObject(&in);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(PyUnicode_Check(object));
    HashString out;
    GetMeta<HashString>()->FromPyObject(object, &out);
    Py_DECREF(object);
    EXPECT_EQ(out, in);
  }
  PyObject* accented = Eval("'caf\\u00e9'");
  // Python counts characters: 4 here, while the UTF-8 text read back below has 5 bytes.
  EXPECT_EQ(PyUnicode_GetLength(accented), 4);
  HashString read;
  GetMeta<HashString>()->FromPyObject(accented, &read);
  Py_DECREF(accented);
  EXPECT_STREQ(read.GetCString(), "caf\xc3\xa9");
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(PythonConversion, NullHashStringIsTheEmptyStr)
{
  // A HashString that was never given a text must become a real str and not None, so scripts can
  // use it without a check.
  HashString none;
  PyObject* object = GetMeta<HashString>()->ToPyObject(&none);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(PyUnicode_GetLength(object), 0);
  Py_DECREF(object);
}

TEST_F(PythonConversion, TextThatIsNotUtf8BecomesTheEmptyStrWithAReport)
{
  // In UTF-8 the byte E9 opens a three-byte sequence, and here the text ends right after it.
  HashString broken("caf\xe9");
  PyObject* object = GetMeta<HashString>()->ToPyObject(&broken);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(PyUnicode_GetLength(object), 0);
  Py_DECREF(object);
  // The caller gets a usable str, so the decoding error must not stay behind with it.
  EXPECT_FALSE(PyErr_Occurred());
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::StandardPyObjectConverter<HashString>::ToPyObject",
                                    "is not valid UTF-8"));
}

TEST_F(PythonConversion, StrReadsUpToItsFirstNulAndNonStrIsRefused)
{
  HashString out("before");
  PyObject* withNul = Eval("'a\\x00b'");
  GetMeta<HashString>()->FromPyObject(withNul, &out);
  Py_DECREF(withNul);
  // The text is taken as a C string, so what follows the zero byte is lost.
  EXPECT_STREQ(out.GetCString(), "a");

  PyObject* number = Eval("12");
  GetMeta<HashString>()->FromPyObject(number, &out);
  Py_DECREF(number);
  // Unlike the number converters, a refused value empties the target instead of leaving the old
  // text "a".
  EXPECT_STREQ(out.GetCString(), "");
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::StandardPyObjectConverter<HashString>::FromPyObject",
                                    "Expected a string"));

  // A lone surrogate is a valid str but has no UTF-8 form, so it passes the type check and fails
  // later, with a message of its own.
  PyObject* surrogate = Eval("'\\udc80'");
  GetMeta<HashString>()->FromPyObject(surrogate, &out);
  Py_DECREF(surrogate);
  EXPECT_FALSE(PyErr_Occurred());
  EXPECT_STREQ(out.GetCString(), "");
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::StandardPyObjectConverter<HashString>::FromPyObject",
                                    "cannot be encoded as UTF-8"));
}
