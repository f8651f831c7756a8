/*
 * Converts the basic value types to and from doubles and text, and registers their descriptors.
 * The register functions at the end run builder chains that attach the converters defined before
 * them; most numbers share one template, while char, cstr, void and HashString each need a
 * different setup. Converters receive untyped instance pointers and cast them to their own type,
 * so the caller must pair an instance with the right descriptor. Integer text is parsed in 64 bits
 * and then narrowed, and printf-style output goes through one fixed-size buffer.
 */
#include "Meta/BasicTypes.h"

#include <cinttypes>
#include <cstdarg>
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

      // The attribute has the compiler check the arguments, from the second on, against the format
      // string in the first.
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
        // strtoll, strtod and strcmp must not be given a null pointer, so a HashString without
        // text is read as "", which the number parsers turn into 0.
        return text.GetCString() ? text.GetCString() : "";
      }

      // atoi/atol with a defined result for every text: a 64-bit parse (saturating), whose low
      // bits the caller keeps.
      int64_t ParseInteger(const HashString& text)
      {
        // Base 10 with no error result: "12abc" gives 12, and both "abc" and "0x1F" give 0 because
        // parsing stops at the first character that is not a digit.
        return std::strtoll(TextOf(text), nullptr, 10);
      }

    }

    // ---- numbers ----

    template <typename T>
    double StandardNumberConverter<T>::ToDouble(const void* instance)
    {
      // A double holds integers exactly only up to 2^53, so a larger uint64_t may be rounded:
      // 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(*static_cast<const T*>(instance));
    }

    template <typename T>
    void StandardNumberConverter<T>::FromDouble(double value, void* instance)
    {
      *static_cast<T*>(instance) = FromDoubleTo<T>(value);
    }

    // The member bodies are in this source file, so other files can link only against the types
    // instantiated here. A new number type needs its own line.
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
    // The step through uint32_t keeps the low 32 bits: "4294967295" is stored as -1 and
    // "4294967296" as 0.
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
    // Keeps the low 8 bits: "200" is stored as -56 and "300" as 44.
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
    // A negative number is reported but still stored, as its low 32 bits: "-1" becomes 4294967295.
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
    // Uses strtoull instead of ParseInteger, whose signed parse saturates at 9223372036854775807
    // and would lose the upper half of the range.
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
      // The comparison is exact, so only the listed spellings count; "tRUE" is in neither list.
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
      // The value is already false here, so this list only decides whether the word is reported.
      // "maybe" therefore stores false and logs an error, while "no" stores false silently.
      for (const char* candidate : kFalse)
        if (std::strcmp(word, candidate) == 0)
          return;
      GF_ERROR("Glimmerfen::Meta::StandardStringConverter<bool>::FromString", "Unrecognized designation {%s} for bool type.",
               word);
    }

    template <>
    void StandardStringConverter<float>::ToString(HashString& out, const void* instance)
    {
      // "%f" writes six decimals, so text does not preserve every value: 3.14159274 becomes
      // "3.141593" and 0.0000001 becomes "0.000000".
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

    // ---- registrations ----

    namespace
    {
      // T needs both a StandardNumberConverter instantiation and a StandardStringConverter
      // specialization above. Register ends the chain, once the operations are in place.
      template <typename T>
      void RegisterNumber(MetaData& meta, MetaKind kind)
      {
        TypeBuilder<T>(meta)
            .Kind(kind)
            .Allocator()
            .Copier()
            .NumberConverter()
            .StringConverter()
            .Register();
      }

      // MetaData warns when a type without a copier is copied. These empty operations let generic
      // code copy a void result silently and get null.
      class VoidCopier : public Copier
      {
      public:
        void* NewCopy(const void*) override { return nullptr; }
        void CopyConstruct(void*, const void*) override {}
        void Assign(void*, const void*) override {}
      };

      char* TextOfHashString(HashString* text)
      {
        // Hands out the HashString's own text, not a copy. The cast only fits the char* signature
        // of the conversion, so callers must not write through the pointer.
        return const_cast<char*>(text->GetCString());
      }
    }

    void RegisterInt(MetaData& meta) { RegisterNumber<int>(meta, KindIntegral); }
    void RegisterUnsigned(MetaData& meta) { RegisterNumber<unsigned>(meta, KindIntegral); }
    void RegisterBool(MetaData& meta) { RegisterNumber<bool>(meta, KindIntegral); }
    void RegisterFloat(MetaData& meta) { RegisterNumber<float>(meta, KindFloating); }
    void RegisterDouble(MetaData& meta) { RegisterNumber<double>(meta, KindFloating); }
    // int32_t is int on the usual platforms, so a reflected long shares int's converters but keeps
    // a descriptor of its own.
    void RegisterLong(MetaData& meta) { RegisterNumber<int32_t>(meta, KindIntegral); }
    void RegisterUInt64(MetaData& meta) { RegisterNumber<uint64_t>(meta, KindIntegral); }

    // A reflected "char" is a signed 8-bit number.
    void RegisterChar(MetaData& meta)
    {
      // The signed char number converter is named explicitly because none is instantiated for
      // char. The string converter needs no override, since its char specialization already reads
      // the value as signed char.
      TypeBuilder<char>(meta)
          .Kind(KindIntegral)
          .Allocator()
          .Copier()
          .NumberConverter<StandardNumberConverter<signed char>>()
          .StringConverter()
          .Register();
    }

    void RegisterCStr(MetaData& meta)
    {
      // No converters are installed, so asking this descriptor for ToString warns and yields an
      // empty HashString.
      TypeBuilder<const char*>(meta).Allocator().Copier().Register();
    }

    void RegisterVoid(MetaData& meta)
    {
      // void has no sizeof, so the size is given by hand as 0. There is no allocator either: New
      // on this descriptor warns and returns null.
      MetaCreator::AddCopier<void, VoidCopier>(meta);
      meta.Register(0);
    }

    void RegisterHashString(MetaData& meta)
    {
      // The conversion to char is what lets a bound function with a text parameter accept a
      // HashString argument.
      TypeBuilder<HashString>(meta)
          .Kind(KindString)
          .Allocator()
          .Copier()
          .StringConverter()
          .Conversion<char, &TextOfHashString>()
          .Register();
    }
  }
}
