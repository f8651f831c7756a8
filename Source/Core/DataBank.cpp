/*
 * Stores and looks up named values for one object by the hash of the name, and tells the owner
 * through an event after each accepted store.
 */
#include "Core/DataBank.h"

#include "Core/CoreEvents.h"
#include "Core/Object.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  VariantRef DataBank::GetDatum(HashString name) const
  {
    const VariantRef* found = m_entries.Find(name.GetHash());
    if (!found)
    {
      // The text of a name can be null, which %s must not be given.
      GF_WARNING("Glimmerfen::DataBank::GetDatum", "Databank entry: {%s} not found!",
                 name.GetCString() ? name.GetCString() : "");
      return VariantRef();
    }
    return *found;
  }

  void DataBank::SetDatum(HashString name, const VariantRef& value)
  {
    // The bank keeps a borrowing view; a ref that owns its copy would leave it dangling.
    if (value.IsOwner())
    {
      GF_ERROR("Glimmerfen::DataBank::SetDatum",
               "Databank entry: {%s} must borrow its value; a value the reference owns is not stored.",
               name.GetCString() ? name.GetCString() : "");
      return;
    }
    // Only the hash is compared, so two names with equal hashes share one entry.
    const uint32_t key = name.GetHash();
    if (VariantRef* existing = m_entries.Find(key))
      *existing = value;
    else
      m_entries.Insert(key, value);
    // The entry is already written, so a handler that reads the bank sees the new value.
    if (m_owner)
    {
      DatabankChangeEvent event(value);
      m_owner->DispatchEvent(HashString("OnDataBankChange"), &event, 0.0f);
    }
  }

  void DataBank::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<DataBank>(meta).Register(); }
}
