#pragma once
// The members of one reflected type: data members (read at a byte offset), properties (a getter
// and a setter function) and functions. Lookups search the type, then its bases.
#include <cstdint>
#include <deque>
#include <vector>

#include "Meta/MetaFunction.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;
  class VariantRef;

  namespace Meta
  {
    enum MemberKind
    {
      MemberData = 0,
      MemberProperty = 1,
      MemberFunction = 2,
    };

    struct MemberRecord
    {
      const char* m_name;
      int m_size;
      MetaData* m_type;
      MemberKind m_memberKind;
    };

    struct DataMemberRecord : MemberRecord
    {
      int m_offset;
      // The member stores a pointer to an m_type instance (an object held by pointer), not an
      // m_type value.
      bool m_isPointer;

      void* GetAddress(void* instance) const { return static_cast<char*>(instance) + m_offset; }
      // A borrowing view of the member's value: the pointed-to object for a pointer member.
      VariantRef GetValue(void* instance) const;
    };

    struct PropertyRecord : MemberRecord
    {
      MetaFunction m_getter;
      MetaFunction m_setter;
    };

    struct FunctionRecord : MemberRecord
    {
      MetaFunction m_function;
    };

    class PropertyHolder;

    struct MemberId
    {
      MemberKind m_memberKind;
      int m_index;
      const PropertyHolder* m_holder;
    };

    class PropertyHolder
    {
    public:
      explicit PropertyHolder(MetaData* owner) : m_owner(owner) {}

      // Each appends a record; when the name is already present the first member keeps it.
      void AddMember(const char* name, MetaData* type, int size, int offset, bool isPointer);
      void AddProperty(const char* name, MetaData* type, int size, const MetaFunction& getter,
                       const MetaFunction& setter);
      void AddFunction(const char* name, MetaData* functionType, const MetaFunction& function);

      // Searches the owner, then its bases (skipping types without members); warns on a miss.
      bool InternalGetMemberId(const HashString& name, MemberId& out) const;
      inline const MemberRecord* GetMember(const HashString& name) const;
      const MemberRecord* GetMember(const MemberId& id) const;
      // Assignment as scripts do it: properties only; data members and functions are refused.
      void SetMember(void* instance, const HashString& name, const VariantRef& value) const;

      MetaData* GetOwner() const { return m_owner; }
      const std::deque<PropertyRecord>& GetProperties() const { return m_properties; }
      const std::deque<FunctionRecord>& GetFunctions() const { return m_functions; }
      const std::deque<DataMemberRecord>& GetDataMembers() const { return m_dataMembers; }

    private:
      struct NameEntry
      {
        MemberId m_id;
        const MemberRecord* m_record;
      };

      void Enter(const char* name, MemberKind kind, int index, const MemberRecord* record);
      // The lookup past this holder's own members: the bases', then the miss report.
      const MemberRecord* GetInheritedMember(const HashString& name) const;
      // The entry of the hash in this holder or in a base's, or null.
      const NameEntry* Find(uint32_t hash) const;

      // Deques keep the records' addresses while later registrations add members.
      std::deque<PropertyRecord> m_properties;
      std::deque<FunctionRecord> m_functions;
      std::deque<DataMemberRecord> m_dataMembers;
      // The name table: a type has a few dozen members at most, so a flat scan of the hashes
      // beats a hashed lookup.
      std::vector<uint32_t> m_hashes;
      std::vector<NameEntry> m_entries;
      MetaData* m_owner;
    };

    // A script's attribute access lands here; most names are the type's own members.
    const MemberRecord* PropertyHolder::GetMember(const HashString& name) const
    {
      const uint32_t hash = name.GetHash();
      const std::size_t count = m_hashes.size();
      const uint32_t* hashes = m_hashes.data();
      for (std::size_t i = 0; i < count; ++i)
        if (hashes[i] == hash)
          return m_entries[i].m_record;
      return GetInheritedMember(name);
    }
  }
}
