/*
 * Records the members of a reflected type and resolves names to them along the chain of base
 * types. Each Add call appends a record to the deque of its kind, then enters the name's hash and
 * the record's address in two parallel vectors. Lookups scan those vectors from the owner towards
 * its bases, yielding a record or an id that a later call turns back into one. Assignment by name
 * takes the same path and ends in a property's setter.
 */
#include "Meta/PropertyHolder.h"

#include "Meta/MetaCreator.h"
#include "Meta/MetaData.h"
#include "Meta/Variant.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Meta
  {
    VariantRef DataMemberRecord::GetValue(void* instance) const
    {
      void* address = GetAddress(instance);
      // For a pointer member the address is where the pointer is stored, so it is read once more
      // to reach the object. Without that step the view would take the pointer's own bytes for an
      // m_type value.
      return VariantRef(m_isPointer ? *static_cast<void**>(address) : address, m_type);
    }

    // Keeps m_hashes and m_entries in step: element i of both describes the same member. A
    // repeated hash returns before either grows, so the later record stays in its deque but its
    // name still leads to the first. Bases are not checked, so a type may reuse a base's name.
    void PropertyHolder::Enter(const char* name, MemberKind kind, int index, const MemberRecord* record)
    {
      const uint32_t hash = HashString(name).GetHash();
      for (uint32_t existing : m_hashes)
        if (existing == hash)
          return;
      m_hashes.push_back(hash);
      m_entries.push_back({MemberId{kind, index, this}, record});
    }

    // The nearest type wins, so a member of the owner hides one of the same name in a base. The
    // result points into a vector and holds only until that holder enters another name.
    const PropertyHolder::NameEntry* PropertyHolder::Find(uint32_t hash) const
    {
      for (const MetaData* type = m_owner; type; type = type->GetBase())
      {
        // A type without members is passed over rather than ending the search, since its bases may
        // still have the name.
        if (!type->HasPropertyHolder())
          continue;
        const PropertyHolder* holder = type->GetPropertyHolder();
        const std::size_t count = holder->m_hashes.size();
        const uint32_t* hashes = holder->m_hashes.data();
        for (std::size_t i = 0; i < count; ++i)
          if (hashes[i] == hash)
            return &holder->m_entries[i];
      }
      return nullptr;
    }

    void PropertyHolder::AddMember(const char* name, MetaData* type, int size, int offset, bool isPointer)
    {
      DataMemberRecord record;
      record.m_name = name;
      record.m_size = size;
      record.m_type = type;
      record.m_memberKind = MemberData;
      record.m_offset = offset;
      record.m_isPointer = isPointer;
      m_dataMembers.push_back(record);
      // The table must point at the deque's copy, as the local record ends with this call. The
      // index is taken after the push: with two data members already present, the new one gets 3 -
      // 1 = 2.
      Enter(name, MemberData, static_cast<int>(m_dataMembers.size()) - 1, &m_dataMembers.back());
    }

    void PropertyHolder::AddProperty(const char* name, MetaData* type, int size, const MetaFunction& getter,
                                     const MetaFunction& setter)
    {
      PropertyRecord record;
      record.m_name = name;
      record.m_size = size;
      record.m_type = type;
      record.m_memberKind = MemberProperty;
      record.m_getter = getter;
      record.m_setter = setter;
      m_properties.push_back(record);
      // Indices count within one kind, so the first property and the first function both have
      // index 0 and only the kind tells them apart.
      Enter(name, MemberProperty, static_cast<int>(m_properties.size()) - 1, &m_properties.back());
    }

    void PropertyHolder::AddFunction(const char* name, MetaData* functionType, const MetaFunction& function)
    {
      FunctionRecord record;
      record.m_name = name;
      record.m_size = function.m_size;
      record.m_type = functionType;
      record.m_memberKind = MemberFunction;
      record.m_function = function;
      m_functions.push_back(record);
      Enter(name, MemberFunction, static_cast<int>(m_functions.size()) - 1, &m_functions.back());
    }

    // Writes the id only on a hit; after a miss the caller's value is as it was.
    bool PropertyHolder::InternalGetMemberId(const HashString& name, MemberId& out) const
    {
      if (const NameEntry* entry = Find(name.GetHash()))
      {
        out = entry->m_id;
        return true;
      }
      GF_WARNING("Glimmerfen::Meta::PropertyHolder::InternalGetMemberId", "Member {%s} not found in {%s} type.",
                 name.GetCString() ? name.GetCString() : "", m_owner ? m_owner->GetName() : "");
      return false;
    }

    const MemberRecord* PropertyHolder::GetMember(const MemberId& id) const
    {
      // The index belongs to the holder where the name was found, which may be a base's, so the
      // id's holder is read here and not this one. The index is used as it stands, so ids should
      // come from a lookup.
      const PropertyHolder& holder = *id.m_holder;
      switch (id.m_memberKind)
      {
        case MemberData:
          return &holder.m_dataMembers[id.m_index];
        case MemberProperty:
          return &holder.m_properties[id.m_index];
        case MemberFunction:
          return &holder.m_functions[id.m_index];
      }
      return nullptr;
    }

    // Called once the inline scan of this holder has missed. Find goes over the owner's own names
    // again before it reaches the bases.
    const MemberRecord* PropertyHolder::GetInheritedMember(const HashString& name) const
    {
      if (const NameEntry* entry = Find(name.GetHash()))
        return entry->m_record;
      MemberId unused;
      InternalGetMemberId(name, unused);  // reports the miss
      return nullptr;
    }

    void PropertyHolder::SetMember(void* instance, const HashString& name, const VariantRef& value) const
    {
      MemberId id;
      if (!InternalGetMemberId(name, id))
        return;
      // The id's kind picked the deque this record came from, which is what makes the cast to
      // PropertyRecord below valid.
      const MemberRecord* record = GetMember(id);
      const char* typeName = m_owner ? m_owner->GetName() : "";
      switch (id.m_memberKind)
      {
        case MemberProperty:
        {
          // Invoke needs somewhere to put a result; a setter's is dropped. The value goes in as
          // the single argument.
          Variant ignored;
          static_cast<const PropertyRecord*>(record)->m_setter.Invoke(ignored, instance, &value, 1);
          break;
        }
        case MemberData:
          GF_ERROR("Glimmerfen::Meta::PropertyHolder::SetMember",
                   "Cannot set member {%s::%s}. Reason: Setting data members in Python is unsafe!", typeName,
                   record->m_name);
          break;
        case MemberFunction:
          GF_ERROR("Glimmerfen::Meta::PropertyHolder::SetMember", "Functions can not be assigned to. {%s::%s()}",
                   typeName, record->m_name);
          break;
      }
    }
  }

  // Creates the holder on the first call and returns the same one afterwards, so registrations of
  // other types can add members to this type too.
  Meta::PropertyHolder* MetaCreator::AddPropertyHolder(MetaData& meta)
  {
    if (!meta.m_hasPropertyHolder || !meta.m_propertyHolder)
    {
      meta.m_hasPropertyHolder = true;
      meta.m_propertyHolder = GF_NEW(Meta::PropertyHolder)(&meta);
    }
    return meta.m_propertyHolder;
  }
}
