// The Python forms of the basic types and of HashString. They live with the interpreter, so that
// code below scripting neither includes nor links CPython; scripting attaches them to the
// registered types when it registers its own.
#include "Scripting/BasicPyConverters.h"

#include <Python.h>

#include <cinttypes>

#include "Meta/BasicTypes.h"
#include "Meta/MetaCreator.h"
#include "Meta/NumberCasts.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Meta
  {
    namespace
    {
      // A null C string becomes "", because the result goes to PyUnicode_FromStringAndSize and to
      // a %s in an error message, and both need a real pointer.
      const char* TextOf(const HashString& text)
      {
        return text.GetCString() ? text.GetCString() : "";
      }

      // A Python number read as a 64-bit integer. Floats truncate toward zero, as the
      // interpreter the scripts were written for did; a failed read is cleared and reported.
      bool ReadPyInteger(PyObject* object, const char* function, int64_t& out)
      {
        // Floats are handled first because PyLong_AsLongLong raises TypeError for them.
        // PyFloat_AsDouble cannot fail on a true float, so this branch needs no error check.
        if (PyFloat_Check(object))
        {
          out = TruncateToInt64(PyFloat_AsDouble(object));
          return true;
        }
        long long value = PyLong_AsLongLong(object);
        // -1 is both a valid result and the error mark, so only a pending exception tells them
        // apart: Python's -1 is stored, while 2**63 also returns -1 but with an OverflowError. The
        // exception is cleared so that it does not surface in a later, unrelated Python call.
        if (value == -1 && PyErr_Occurred())
        {
          PyErr_Clear();
          GF_ERROR(function, "Expected an integer that fits in 64 bits; the value is left unchanged.");
          return false;
        }
        out = value;
        return true;
      }

      // Both bounds are inclusive. ReadPyInteger writes out before the range test, so after a
      // refusal out may hold the rejected number; callers use it only when the result is true.
      bool ReadPyInteger32(PyObject* object, const char* function, int64_t low, int64_t high, int64_t& out)
      {
        if (!ReadPyInteger(object, function, out))
          return false;
        if (out < low || out > high)
        {
          GF_ERROR(function, "Integer %" PRId64 " is out of range; the value is left unchanged.", out);
          return false;
        }
        return true;
      }

      bool ReadPyFloat(PyObject* object, const char* function, double& out)
      {
        // Python ints are accepted here too, and one too large for a double raises OverflowError.
        // As with integers, -1.0 alone proves no failure, so the pending exception decides.
        double value = PyFloat_AsDouble(object);
        if (value == -1.0 && PyErr_Occurred())
        {
          PyErr_Clear();
          GF_ERROR(function, "Expected a number; the value is left unchanged.");
          return false;
        }
        out = value;
        return true;
      }
    }

    template <>
    PyObject* StandardPyObjectConverter<int>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("i", *static_cast<const int*>(instance));
    }
    template <>
    void StandardPyObjectConverter<int>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
      // 2147483647 is stored, while 2147483648 is one past INT32_MAX and leaves the instance as it
      // was. A float is truncated before the range test, so 3.9 stores 3.
      if (ReadPyInteger32(object, "Glimmerfen::Meta::StandardPyObjectConverter<int>::FromPyObject", INT32_MIN, INT32_MAX,
                          value))
        *static_cast<int*>(instance) = static_cast<int>(value);
    }

    template <>
    PyObject* StandardPyObjectConverter<char>::ToPyObject(const void* instance)
    {
      // Reading through signed char gives the same number whether plain char is signed or unsigned
      // on the platform: the byte 0xFF reaches Python as -1.
      return Py_BuildValue("b", static_cast<int>(*static_cast<const signed char*>(instance)));
    }
    template <>
    void StandardPyObjectConverter<char>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
      // No range check here, unlike int: only the low 8 bits are kept. 200 is stored as the byte
      // 0xC8 and reads back as -56, and 300 is stored as 44.
      if (ReadPyInteger(object, "Glimmerfen::Meta::StandardPyObjectConverter<char>::FromPyObject", value))
        *static_cast<signed char*>(instance) = static_cast<signed char>(static_cast<uint8_t>(value));
    }

    template <>
    PyObject* StandardPyObjectConverter<unsigned>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("I", *static_cast<const unsigned*>(instance));
    }
    // Signed 32-bit values keep their pattern (-1 is 4294967295), as do values up to 2^32 - 1.
    template <>
    void StandardPyObjectConverter<unsigned>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
      // The range joins the signed and unsigned 32-bit ranges, and the cast wraps negatives modulo
      // 2^32: -2147483648 becomes 2147483648. 4294967296 is refused.
      if (ReadPyInteger32(object, "Glimmerfen::Meta::StandardPyObjectConverter<unsigned int>::FromPyObject", INT32_MIN,
                          UINT32_MAX, value))
        *static_cast<unsigned*>(instance) = static_cast<uint32_t>(value);
    }

    template <>
    PyObject* StandardPyObjectConverter<uint64_t>::ToPyObject(const void* instance)
    {
      // "K" reads an unsigned long long from the variable arguments, and uint64_t can be a
      // different type on some platforms, hence the cast.
      return Py_BuildValue("K", static_cast<unsigned long long>(*static_cast<const uint64_t*>(instance)));
    }
    template <>
    void StandardPyObjectConverter<uint64_t>::FromPyObject(PyObject* object, void* instance)
    {
      // ReadPyInteger cannot serve here, since its int64_t has no room for values from 2^63 up.
      if (PyFloat_Check(object))
      {
        *static_cast<uint64_t*>(instance) = TruncateToUInt64(PyFloat_AsDouble(object));
        return;
      }
      unsigned long long value = PyLong_AsUnsignedLongLong(object);
      // All bits set is both the error mark and the valid value 2^64 - 1, so the pending exception
      // decides. A negative int raises OverflowError and is refused, where the unsigned converter
      // would wrap it.
      if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred())
      {
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Meta::StandardPyObjectConverter<unsigned __int64>::FromPyObject",
                 "Expected an integer from 0 to 2^64 - 1; the value is left unchanged.");
        return;
      }
      *static_cast<uint64_t*>(instance) = value;
    }

    // A Python int, not a Python bool, as the scripts expect.
    template <>
    PyObject* StandardPyObjectConverter<bool>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("i", *static_cast<const bool*>(instance) ? 1 : 0);
    }
    template <>
    void StandardPyObjectConverter<bool>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
      // The test follows truncation, so the float 0.5 reads as 0 and stores false, while 2 or -1
      // store true.
      if (ReadPyInteger(object, "Glimmerfen::Meta::StandardPyObjectConverter<bool>::FromPyObject", value))
        *static_cast<bool*>(instance) = value != 0;
    }

    template <>
    PyObject* StandardPyObjectConverter<float>::ToPyObject(const void* instance)
    {
      // Widening to double is exact, so Python shows the float's real value: 0.1f appears as
      // 0.10000000149011612.
      return PyFloat_FromDouble(static_cast<double>(*static_cast<const float*>(instance)));
    }
    template <>
    void StandardPyObjectConverter<float>::FromPyObject(PyObject* object, void* instance)
    {
      double value;
      if (ReadPyFloat(object, "Glimmerfen::Meta::StandardPyObjectConverter<float>::FromPyObject", value))
        *static_cast<float*>(instance) = static_cast<float>(value);
    }

    template <>
    PyObject* StandardPyObjectConverter<double>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("d", *static_cast<const double*>(instance));
    }
    template <>
    void StandardPyObjectConverter<double>::FromPyObject(PyObject* object, void* instance)
    {
      double value;
      if (ReadPyFloat(object, "Glimmerfen::Meta::StandardPyObjectConverter<double>::FromPyObject", value))
        *static_cast<double*>(instance) = value;
    }

    // Text crosses as UTF-8 both ways; text that is not valid UTF-8 becomes the empty str.
    template <>
    PyObject* StandardPyObjectConverter<HashString>::ToPyObject(const void* instance)
    {
      const HashString& text = *static_cast<const HashString*>(instance);
      PyObject* result = PyUnicode_FromStringAndSize(TextOf(text), text.GetLength());
      if (!result)
      {
        // The exception is cleared and a replacement str is built, because a null result with no
        // exception pending is an error to the interpreter.
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Meta::StandardPyObjectConverter<HashString>::ToPyObject",
                 "Text {%s} is not valid UTF-8; Python gets the empty string.", TextOf(text));
        result = PyUnicode_FromStringAndSize("", 0);
      }
      return result;
    }
    // The text ends at the first NUL, as every engine text does.
    template <>
    void StandardPyObjectConverter<HashString>::FromPyObject(PyObject* object, void* instance)
    {
      HashString& text = *static_cast<HashString*>(instance);
      // A failed read empties the text, here and below, whereas the numeric converters leave the
      // old value in place.
      if (!PyUnicode_Check(object))
      {
        GF_ERROR("Glimmerfen::Meta::StandardPyObjectConverter<HashString>::FromPyObject", "Expected a string");
        text = HashString("");
        return;
      }
      const char* utf8 = PyUnicode_AsUTF8AndSize(object, nullptr);
      if (!utf8)
      {
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Meta::StandardPyObjectConverter<HashString>::FromPyObject",
                 "The string cannot be encoded as UTF-8; the engine gets the empty string.");
        text = HashString("");
        return;
      }
      text = HashString(utf8);
    }

  }

  namespace Python
  {
    namespace
    {
      // Slot names the registered type that is looked up; Value picks the converter and the type
      // it reads the instance as. Where they differ, a Slot instance must therefore be readable as
      // a Value.
      template <typename Slot, typename Value = Slot>
      void Attach()
      {
        if (MetaData* meta = GetMeta<Slot>())
          MetaCreator::AddPyObjectConverter<Value, Meta::StandardPyObjectConverter<Value>>(*meta);
      }
    }

    // Call this after the types are registered: for a type without metadata Attach does nothing,
    // and nothing here tries again later.
    void AttachBasicConverters()
    {
      Attach<int>();
      Attach<char>();
      Attach<unsigned>();
      Attach<bool>();
      Attach<float>();
      Attach<double>();
      // ReflectedLong has its own registration but uses the int32_t converter, so its range checks
      // are those of int.
      Attach<Meta::ReflectedLong, int32_t>();
      Attach<uint64_t>();
      Attach<HashString>();
    }
  }
}
