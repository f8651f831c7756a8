#pragma once
// A per-object blackboard of named values. The bank borrows every value: whoever stores one
// keeps it alive. Storing announces the value to the owner as "OnDataBankChange".
#include <cstdint>

#include "Containers/OrderedMap.h"
#include "Meta/Variant.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Object;

  class DataBank
  {
  public:
    DataBank() = default;
    DataBank(const DataBank&) = delete;
    DataBank& operator=(const DataBank&) = delete;

    void SetOwner(Object* owner) { m_owner = owner; }
    Object* GetOwner() const { return m_owner; }

    // A copy of the entry; warns and yields the empty value when the name has none.
    VariantRef GetDatum(HashString name) const;
    // Stores (or replaces) the entry, then sends "OnDataBankChange" to the owner.
    void SetDatum(HashString name, const VariantRef& value);
    bool HasDatum(HashString name) const { return m_entries.Contains(name.GetHash()); }

    static void RegisterMeta(MetaData& meta);

  private:
    Object* m_owner = nullptr;
    OrderedMap<uint32_t, VariantRef> m_entries;
  };
}
