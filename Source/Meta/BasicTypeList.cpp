/*
 * Keeps one constant table that pairs each basic type's name with its register function, and
 * builds longer type lists by copying that table and appending the caller's entries.
 */
#include "Meta/BasicTypeList.h"

#include <cstdint>

#include "Meta/BasicTypes.h"

namespace Glimmerfen
{
  namespace Meta
  {
    std::span<const MetaListEntry> BasicTypeEntries()
    {
      // Static, because the returned span only points into this array and would dangle if the
      // array died with the call.
      static const MetaListEntry kBasicTypes[] = {
          MetaEntry<int>("int", &RegisterInt),
          MetaEntry<char>("char", &RegisterChar),
          MetaEntry<unsigned>("unsigned", &RegisterUnsigned),
          MetaEntry<bool>("bool", &RegisterBool),
          MetaEntry<float>("float", &RegisterFloat),
          MetaEntry<const char*>("cstr", &RegisterCStr),
          MetaEntry<void>("void", &RegisterVoid),
          MetaEntry<double>("double", &RegisterDouble),
          MetaEntry<ReflectedLong>("long", &RegisterLong),
          MetaEntry<uint64_t>("unsigned __int64", &RegisterUInt64),
      };
      return kBasicTypes;
    }

    std::vector<MetaListEntry> WithBasicTypes(std::initializer_list<MetaListEntry> rest)
    {
      const std::span<const MetaListEntry> basic = BasicTypeEntries();
      std::vector<MetaListEntry> list(basic.begin(), basic.end());
      // Appending keeps the basic types at the front, in table order.
      list.insert(list.end(), rest.begin(), rest.end());
      return list;
    }
  }
}
