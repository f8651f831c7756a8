/*
 * Lists the types that reflection itself builds, pairing each one's name with its C++ type. The
 * basic types and HashString also name the function that registers them.
 */
#include "Meta/MetaTypes.h"

#include <cstdint>

#include "Meta/BasicTestClass.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  MetaTypeList MetaTypes()
  {
    // Static, so the entries are built on the first call and outlive it. "long" goes in under its
    // tag, because int32_t is int and would share the slot of "int".
    static const MetaListEntry kTypes[] = {
        MetaEntry<int>("int", &Meta::RegisterInt),
        MetaEntry<char>("char", &Meta::RegisterChar),
        MetaEntry<unsigned>("unsigned", &Meta::RegisterUnsigned),
        MetaEntry<bool>("bool", &Meta::RegisterBool),
        MetaEntry<float>("float", &Meta::RegisterFloat),
        MetaEntry<const char*>("cstr", &Meta::RegisterCStr),
        MetaEntry<void>("void", &Meta::RegisterVoid),
        MetaEntry<double>("double", &Meta::RegisterDouble),
        MetaEntry<Meta::ReflectedLong>("long", &Meta::RegisterLong),
        MetaEntry<uint64_t>("unsigned __int64", &Meta::RegisterUInt64),
        MetaEntry<BasicTestClass>("BasicTestClass"),
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
    };
    return kTypes;
  }
}
