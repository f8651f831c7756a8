#pragma once
// Registrations of the basic value types and of the two text types "cstr" and "void". Each
// installs an allocator, a copier and (for the numbers) number and string converters; their
// Python converters come with scripting (Scripting/BasicPyConverters.h).
#include <cstdint>

#include "Meta/StandardOperations.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;

  namespace Meta
  {
    void RegisterInt(MetaData& meta);
    void RegisterChar(MetaData& meta);
    void RegisterUnsigned(MetaData& meta);
    void RegisterBool(MetaData& meta);
    void RegisterFloat(MetaData& meta);
    void RegisterDouble(MetaData& meta);
    void RegisterLong(MetaData& meta);  // values are int32_t
    void RegisterUInt64(MetaData& meta);
    void RegisterCStr(MetaData& meta);
    void RegisterVoid(MetaData& meta);
    void RegisterHashString(MetaData& meta);

    // Number converters of the basic types.
    template <typename T>
    class StandardNumberConverter : public NumberConverter
    {
    public:
      double ToDouble(const void* instance) override;
      void FromDouble(double value, void* instance) override;
    };

    // String converters of the basic types and of HashString (whose text form is itself).
    template <typename T>
    class StandardStringConverter : public StringConverter
    {
    public:
      void ToString(HashString& out, const void* instance) override;
      void FromString(const HashString& text, void* instance) override;
    };
  }
}
