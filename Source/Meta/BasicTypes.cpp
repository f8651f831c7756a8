#include "Meta/BasicTypes.h"

#include <Python.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Meta/MetaCreator.h"
#include "Meta/NumberCasts.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Meta
  {
    namespace
    {
      // Wide enough for "%f" of any double (DBL_MAX prints 316 characters).
      constexpr std::size_t kNumberText = 512;

      HashString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
      HashString Format(const char* format, ...)
      {
        char buffer[kNumberText];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        return HashString(buffer);
      }

      const char* TextOf(const HashString& text)
      {
        return text.GetCString() ? text.GetCString() : "";
      }

      // atoi/atol with a defined result for every text: a 64-bit parse (saturating), whose low
      // bits the caller keeps.
      int64_t ParseInteger(const HashString& text)
      {
        return std::strtoll(TextOf(text), nullptr, 10);
      }

      // A Python number read as a 64-bit integer. Floats truncate toward zero, as the
      // interpreter the scripts were written for did; a failed read is cleared and reported.
      bool ReadPyInteger(PyObject* object, const char* function, int64_t& out)
      {
        if (PyFloat_Check(object))
        {
          out = TruncateToInt64(PyFloat_AsDouble(object));
          return true;
        }
        long long value = PyLong_AsLongLong(object);
        if (value == -1 && PyErr_Occurred())
        {
          PyErr_Clear();
          GF_ERROR(function, "Expected an integer that fits in 64 bits; the value is left unchanged.");
          return false;
        }
        out = value;
        return true;
      }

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

    // ---- numbers ----

    template <typename T>
    double StandardNumberConverter<T>::ToDouble(const void* instance)
    {
      return static_cast<double>(*static_cast<const T*>(instance));
    }

    template <typename T>
    void StandardNumberConverter<T>::FromDouble(double value, void* instance)
    {
      *static_cast<T*>(instance) = FromDoubleTo<T>(value);
    }

    template class StandardNumberConverter<int>;
    template class StandardNumberConverter<signed char>;
    template class StandardNumberConverter<unsigned>;
    template class StandardNumberConverter<bool>;
    template class StandardNumberConverter<float>;
    template class StandardNumberConverter<double>;
    template class StandardNumberConverter<uint64_t>;

    // ---- text ----

    template <>
    void StandardStringConverter<int>::ToString(HashString& out, const void* instance)
    {
      out = Format("%d", *static_cast<const int*>(instance));
    }
    template <>
    void StandardStringConverter<int>::FromString(const HashString& text, void* instance)
    {
      *static_cast<int*>(instance) = static_cast<int>(static_cast<uint32_t>(ParseInteger(text)));
    }

    // The number, not the character.
    template <>
    void StandardStringConverter<char>::ToString(HashString& out, const void* instance)
    {
      out = Format("%d", static_cast<int>(*static_cast<const signed char*>(instance)));
    }
    template <>
    void StandardStringConverter<char>::FromString(const HashString& text, void* instance)
    {
      *static_cast<signed char*>(instance) = static_cast<signed char>(static_cast<uint8_t>(ParseInteger(text)));
    }

    template <>
    void StandardStringConverter<unsigned>::ToString(HashString& out, const void* instance)
    {
      out = Format("%u", *static_cast<const unsigned*>(instance));
    }
    template <>
    void StandardStringConverter<unsigned>::FromString(const HashString& text, void* instance)
    {
      const int64_t value = ParseInteger(text);
      if (value < 0)
        GF_ERROR("Glimmerfen::Meta::StandardStringConverter<unsigned int>::FromString",
                 "Should not have a negative value when serializing an unsigned");
      *static_cast<unsigned*>(instance) = static_cast<uint32_t>(value);
    }

    template <>
    void StandardStringConverter<uint64_t>::ToString(HashString& out, const void* instance)
    {
      out = Format("%" PRIu64, *static_cast<const uint64_t*>(instance));
    }
    template <>
    void StandardStringConverter<uint64_t>::FromString(const HashString& text, void* instance)
    {
      *static_cast<uint64_t*>(instance) = std::strtoull(TextOf(text), nullptr, 10);
    }

    template <>
    void StandardStringConverter<bool>::ToString(HashString& out, const void* instance)
    {
      out = HashString(*static_cast<const bool*>(instance) ? "true" : "false");
    }
    template <>
    void StandardStringConverter<bool>::FromString(const HashString& text, void* instance)
    {
      static const char* const kTrue[] = {"true", "True", "TRUE", "1", "yes", "Yes", "YES"};
      static const char* const kFalse[] = {"false", "False", "FALSE", "0", "no", "No", "NO"};
      const char* word = TextOf(text);
      for (const char* candidate : kTrue)
        if (std::strcmp(word, candidate) == 0)
        {
          *static_cast<bool*>(instance) = true;
          return;
        }
      *static_cast<bool*>(instance) = false;
      for (const char* candidate : kFalse)
        if (std::strcmp(word, candidate) == 0)
          return;
      GF_ERROR("Glimmerfen::Meta::StandardStringConverter<bool>::FromString", "Unrecognized designation {%s} for bool type.",
               word);
    }

    template <>
    void StandardStringConverter<float>::ToString(HashString& out, const void* instance)
    {
      out = Format("%f", static_cast<double>(*static_cast<const float*>(instance)));
    }
    template <>
    void StandardStringConverter<float>::FromString(const HashString& text, void* instance)
    {
      *static_cast<float*>(instance) = static_cast<float>(std::strtod(TextOf(text), nullptr));
    }

    template <>
    void StandardStringConverter<double>::ToString(HashString& out, const void* instance)
    {
      out = Format("%f", *static_cast<const double*>(instance));
    }
    template <>
    void StandardStringConverter<double>::FromString(const HashString& text, void* instance)
    {
      *static_cast<double*>(instance) = std::strtod(TextOf(text), nullptr);
    }

    // A HashString's text form is itself.
    template <>
    void StandardStringConverter<HashString>::ToString(HashString& out, const void* instance)
    {
      out = *static_cast<const HashString*>(instance);
    }
    template <>
    void StandardStringConverter<HashString>::FromString(const HashString& text, void* instance)
    {
      *static_cast<HashString*>(instance) = text;
    }

    // ---- Python ----

    template <>
    PyObject* StandardPyObjectConverter<int>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("i", *static_cast<const int*>(instance));
    }
    template <>
    void StandardPyObjectConverter<int>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
      if (ReadPyInteger32(object, "Glimmerfen::Meta::StandardPyObjectConverter<int>::FromPyObject", INT32_MIN, INT32_MAX,
                          value))
        *static_cast<int*>(instance) = static_cast<int>(value);
    }

    template <>
    PyObject* StandardPyObjectConverter<char>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("b", static_cast<int>(*static_cast<const signed char*>(instance)));
    }
    template <>
    void StandardPyObjectConverter<char>::FromPyObject(PyObject* object, void* instance)
    {
      int64_t value;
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
      if (ReadPyInteger32(object, "Glimmerfen::Meta::StandardPyObjectConverter<unsigned int>::FromPyObject", INT32_MIN,
                          UINT32_MAX, value))
        *static_cast<unsigned*>(instance) = static_cast<uint32_t>(value);
    }

    template <>
    PyObject* StandardPyObjectConverter<uint64_t>::ToPyObject(const void* instance)
    {
      return Py_BuildValue("K", static_cast<unsigned long long>(*static_cast<const uint64_t*>(instance)));
    }
    template <>
    void StandardPyObjectConverter<uint64_t>::FromPyObject(PyObject* object, void* instance)
    {
      if (PyFloat_Check(object))
      {
        *static_cast<uint64_t*>(instance) = TruncateToUInt64(PyFloat_AsDouble(object));
        return;
      }
      unsigned long long value = PyLong_AsUnsignedLongLong(object);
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
      if (ReadPyInteger(object, "Glimmerfen::Meta::StandardPyObjectConverter<bool>::FromPyObject", value))
        *static_cast<bool*>(instance) = value != 0;
    }

    template <>
    PyObject* StandardPyObjectConverter<float>::ToPyObject(const void* instance)
    {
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

    // ---- registrations ----

    namespace
    {
      template <typename T>
      void RegisterNumber(MetaData& meta, MetaKind kind)
      {
        TypeBuilder<T>(meta)
            .Kind(kind)
            .Allocator()
            .Copier()
            .NumberConverter()
            .StringConverter()
            .PyObjectConverter()
            .Register();
      }

      class VoidCopier : public Copier
      {
      public:
        void* NewCopy(const void*) override { return nullptr; }
        void CopyConstruct(void*, const void*) override {}
        void Assign(void*, const void*) override {}
      };

      char* TextOfHashString(HashString* text)
      {
        return const_cast<char*>(text->GetCString());
      }
    }

    void RegisterInt(MetaData& meta) { RegisterNumber<int>(meta, KindIntegral); }
    void RegisterUnsigned(MetaData& meta) { RegisterNumber<unsigned>(meta, KindIntegral); }
    void RegisterBool(MetaData& meta) { RegisterNumber<bool>(meta, KindIntegral); }
    void RegisterFloat(MetaData& meta) { RegisterNumber<float>(meta, KindFloating); }
    void RegisterDouble(MetaData& meta) { RegisterNumber<double>(meta, KindFloating); }
    void RegisterLong(MetaData& meta) { RegisterNumber<int32_t>(meta, KindIntegral); }
    void RegisterUInt64(MetaData& meta) { RegisterNumber<uint64_t>(meta, KindIntegral); }

    // A reflected "char" is a signed 8-bit number.
    void RegisterChar(MetaData& meta)
    {
      TypeBuilder<char>(meta)
          .Kind(KindIntegral)
          .Allocator()
          .Copier()
          .NumberConverter<StandardNumberConverter<signed char>>()
          .StringConverter()
          .PyObjectConverter()
          .Register();
    }

    void RegisterCStr(MetaData& meta)
    {
      TypeBuilder<const char*>(meta).Allocator().Copier().Register();
    }

    void RegisterVoid(MetaData& meta)
    {
      MetaCreator::AddCopier<void, VoidCopier>(meta);
      meta.Register(0);
    }

    void RegisterHashString(MetaData& meta)
    {
      TypeBuilder<HashString>(meta)
          .Kind(KindString)
          .Allocator()
          .Copier()
          .StringConverter()
          .PyObjectConverter()
          .Conversion<char, &TextOfHashString>()
          .Register();
    }
  }
}
