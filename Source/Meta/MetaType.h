#pragma once
// Type slots: the process-wide MetaData pointer of each reflected C++ type. RegisterMetaTypes
// fills the slots of the listed types before any registration runs, so a registration may
// name any listed type whatever its place in the list; outside that window a slot is null.
//
//   MetaData* meta = MetaType<Vector3>::Get();   // or GetMeta<Vector3>()
#include <cstdint>
#include <type_traits>

namespace Glimmerfen
{
  class MetaData;

  namespace Meta
  {
    // The reflected "long" is a 32-bit integer stored as int32_t, which is C++'s int; this tag
    // gives it a slot of its own. Values of "long" are read and written as int32_t.
    struct ReflectedLong;

    template <typename T>
    struct SlotKey
    {
      using Type = std::remove_cv_t<T>;
    };
    // uint64_t is unsigned long here; both spellings are "unsigned __int64".
    template <>
    struct SlotKey<unsigned long long>
    {
      using Type = unsigned long;
    };
    template <>
    struct SlotKey<const unsigned long long>
    {
      using Type = unsigned long;
    };
    // Every text pointer is "cstr".
    template <>
    struct SlotKey<char*>
    {
      using Type = const char*;
    };
    template <>
    struct SlotKey<char* const>
    {
      using Type = const char*;
    };
    template <>
    struct SlotKey<const char* const>
    {
      using Type = const char*;
    };

    template <typename Key>
    struct Slot
    {
      static inline MetaData* s_meta = nullptr;
    };
  }

  template <typename T>
  struct MetaType
  {
    using Key = typename Meta::SlotKey<std::remove_reference_t<T>>::Type;
    static MetaData* Get() { return Meta::Slot<Key>::s_meta; }
    static constexpr MetaData** GetSlot() { return &Meta::Slot<Key>::s_meta; }
  };

  template <typename T>
  MetaData* GetMeta()
  {
    return MetaType<T>::Get();
  }
}
