/*
 * Implements the run-time descriptor of a reflected type. Registration records the size, enters
 * the descriptor in the registry under the hash of its name, and borrows a handle converter from a
 * base if the type has none. Value operations check that their operation object is installed,
 * report the type by name if it is not, and otherwise forward to it. Member and conversion lookups
 * can climb the chain of base descriptors, so a derived type can use what its bases define. The
 * base and the type's own handle converter must be set before Register, because inheritance is
 * settled there.
 */
#include "Meta/MetaData.h"

#include "Meta/PropertyHolder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  // Only the pointer is kept, so the name must outlive the descriptor, as a string literal does.
  MetaData::MetaData(const char* name) : m_name(name) {}

  MetaData::~MetaData()
  {
    GF_DELETE(m_propertyHolder);
    GF_DELETE(m_allocator);
    GF_DELETE(m_copier);
    GF_DELETE(m_numberConverter);
    GF_DELETE(m_stringConverter);
    GF_DELETE(m_pyObjectConverter);
    // A borrowed handle converter belongs to a base descriptor, and deleting it here too would
    // free it twice.
    if (m_ownsHandleConverter)
      GF_DELETE(m_handleConverter);
  }

  void MetaData::Register(int size)
  {
    m_size = size;
    MetaRegistry* registry = MetaRegistry::Get();
    if (!registry)
    {
      // The size is already stored at this point, but the type cannot be looked up and inherits no
      // handle converter.
      GF_ERROR("Glimmerfen::MetaData::Register", "Type {%s} was registered while no registry exists.", m_name);
      return;
    }
    registry->Add(HashString(m_name).GetHash(), this);
    // Once a converter is borrowed, MetaCreator::AddHandleConverter finds the slot taken and
    // returns, so a type's own converter has to be added before this call.
    InheritHandleConverter();
  }

  void MetaData::InheritHandleConverter()
  {
    if (HasHandleConverter())
      return;
    // The nearest base with a converter wins, and it may itself have borrowed it. Bases must
    // therefore have their converters before derived types register.
    for (const MetaData* base = m_base; base; base = base->m_base)
    {
      if (base->HasHandleConverter())
      {
        // Both descriptors now share one object, so the base that owns it must outlive every use
        // through this type.
        m_handleConverter = base->m_handleConverter;
        m_hasHandleConverter = true;
        m_ownsHandleConverter = false;
        return;
      }
    }
  }

  // A type counts as its own ancestor. A null ancestor gives false, since the loop ends before
  // comparing against null.
  bool MetaData::IsA(const MetaData* ancestor) const
  {
    for (const MetaData* type = this; type; type = type->m_base)
      if (type == ancestor)
        return true;
    return false;
  }

  void MetaData::AddConversion(MetaData* target, Conversion conversion)
  {
    // emplace leaves an existing entry alone, so the first conversion added for a target stays in
    // force.
    if (target && conversion)
      m_conversions.emplace(target, conversion);
  }

  // Looks only at this type's own table. ConvertInstanceTo also climbs the bases, so it can
  // succeed where this returns false.
  bool MetaData::HasConversion(const MetaData* target) const
  {
    return m_conversions.count(target) != 0;
  }

  void* MetaData::ConvertInstanceTo(void* instance, MetaData* target) const
  {
    if (target == this)
      return instance;
    // A conversion of a base applies to the derived instance once it is seen as that base.
    void* current = instance;
    // Suppose Derived has base Middle, Middle has base Root, and Derived is converted to Root.
    // Derived has no entry for Root, so the pointer first goes through its conversion to Middle,
    // and Middle's entry for Root finishes the job. A null target skips the loop and ends in the
    // warning.
    for (const MetaData* type = this; type && target; type = type->m_base)
    {
      auto found = type->m_conversions.find(target);
      // A null instance still follows the path but is never passed to a conversion; it yields null
      // without a warning.
      if (found != type->m_conversions.end())
        return current ? found->second(current) : nullptr;
      if (!type->m_base)
        break;
      // A base may sit at another address inside the object, so the pointer cannot simply be
      // reused as the base. Without a registered conversion to the base the search stops, even if
      // a higher base knows the target.
      auto toBase = type->m_conversions.find(type->m_base);
      if (toBase == type->m_conversions.end())
        break;
      current = current ? toBase->second(current) : nullptr;
    }
    GF_WARNING("Glimmerfen::MetaData::ConvertInstanceTo", "No conversion found from {%s} type to {%s} type.", m_name,
               target ? target->m_name : "(unregistered)");
    return nullptr;
  }

  Meta::PropertyHolder* MetaData::ReportNoPropertyHolder() const
  {
    GF_WARNING("Glimmerfen::MetaData::PropertyHolderNotInitialized",
               "{%s} Type has no property holder.\nCheck using HasPropertyHolder() first.", m_name);
    return nullptr;
  }

  namespace
  {
    // The member table a lookup starts from: the type's own, or, for a type without members of
    // its own, the nearest base's (so a member-less component still finds "m_name" on Object).
    const Meta::PropertyHolder* FindHolder(const MetaData& meta)
    {
      for (const MetaData* type = &meta; type; type = type->GetBase())
        if (type->HasPropertyHolder())
          return type->GetPropertyHolder();
      // Reached only when no type in the chain has a table, so the warning names the type that was
      // asked, not its topmost base.
      return meta.GetPropertyHolder();  // reports the missing holder
    }
  }

  const Meta::MemberRecord* MetaData::GetMember(const HashString& name) const
  {
    // Most types that are asked for members have their own.
    if (m_hasPropertyHolder && m_propertyHolder)
      return m_propertyHolder->GetMember(name);
    // The holder is null when the whole chain has no members; that case was already reported.
    const Meta::PropertyHolder* holder = FindHolder(*this);
    return holder ? holder->GetMember(name) : nullptr;
  }

  void MetaData::SetMember(void* instance, const HashString& name, const VariantRef& value) const
  {
    if (const Meta::PropertyHolder* holder = FindHolder(*this))
      holder->SetMember(instance, name, value);
  }

  namespace
  {
    void ReportAllocatorMissing(const char* name)
    {
      GF_WARNING("Glimmerfen::MetaData::AllocatorNotInitialized",
                 "{%s} Type has no allocator.\nCheck using HasAllocator() first.", name);
    }
    void ReportCopierMissing(const char* name)
    {
      GF_WARNING("Glimmerfen::MetaData::CopierNotInitialized", "{%s} Type has no copier.\nCheck using HasCopier() first.",
                 name);
    }
    void ReportNumberConverterMissing(const char* name)
    {
      GF_WARNING("Glimmerfen::MetaData::GetNumberConverter",
                 "{%s} Type has no converted.\nCheck using HasNumberConverter() first.", name);
    }
    void ReportStringConverterMissing(const char* name)
    {
      GF_WARNING("Glimmerfen::MetaData::GetStringConverter",
                 "{%s} Type has no converter.\nCheck using HasStringConverter() first.", name);
    }
    void ReportPyObjectConverterMissing(const char* name)
    {
      GF_WARNING("Glimmerfen::MetaData::GetPyObjectConverter",
                 "{%s} Type has no converter.\nCheck using HasPyObjectConverter() first.", name);
    }
    void ReportHandleConverterMissing(const char* name)
    {
      GF_ERROR("Glimmerfen::MetaData::GetHandleConverter", "HandleConverter not initialized for {%s} MetaData.", name);
    }
  }

  void* MetaData::New() const
  {
    if (!m_hasAllocator || !m_allocator)
    {
      ReportAllocatorMissing(m_name);
      return nullptr;
    }
    return m_allocator->New();
  }

  void MetaData::PlacementNew(void* storage) const
  {
    // A void function may return a void call, which makes reporting and leaving one statement.
    if (!m_hasAllocator || !m_allocator)
      return ReportAllocatorMissing(m_name);
    m_allocator->PlacementNew(storage);
  }

  void MetaData::Destruct(void* instance) const
  {
    if (!m_hasAllocator || !m_allocator)
      return ReportAllocatorMissing(m_name);
    m_allocator->Destruct(instance);
  }

  // Takes the pointer by reference and clears it, so a second call with the same variable does
  // nothing. If the allocator is missing, the pointer is left as it was.
  void MetaData::DeleteSlow(void*& instance) const
  {
    if (!m_hasAllocator || !m_allocator)
      return ReportAllocatorMissing(m_name);
    if (instance)
      m_allocator->Delete(instance);
    instance = nullptr;
  }

  void* MetaData::NewCopy(const void* source) const
  {
    if (m_hasCopier && m_copier && source)
      return m_copier->NewCopy(source);
    // Separates the two ways to get here: a missing copier is reported, while a null source just
    // returns null.
    if (!m_hasCopier || !m_copier)
      ReportCopierMissing(m_name);
    return nullptr;
  }

  void MetaData::CopyConstruct(void* storage, const void* source) const
  {
    if (!m_hasCopier || !m_copier)
      return ReportCopierMissing(m_name);
    // With a null source the storage stays unconstructed, so the caller must not use or destruct
    // it as an object.
    if (source)
      m_copier->CopyConstruct(storage, source);
  }

  void MetaData::Assign(void* destination, const void* source) const
  {
    if (!m_hasCopier || !m_copier)
      return ReportCopierMissing(m_name);
    if (destination && source)
      m_copier->Assign(destination, source);
  }

  double MetaData::ToDouble(const void* instance) const
  {
    if (!m_hasNumberConverter || !m_numberConverter)
    {
      ReportNumberConverterMissing(m_name);
      return 0.0;
    }
    // A null instance and a missing converter both read as 0.0, but only the missing converter is
    // reported.
    return instance ? m_numberConverter->ToDouble(instance) : 0.0;
  }

  void MetaData::FromDouble(double value, void* instance) const
  {
    if (!m_hasNumberConverter || !m_numberConverter)
      return ReportNumberConverterMissing(m_name);
    if (instance)
      m_numberConverter->FromDouble(value, instance);
  }

  HashString MetaData::ToString(const void* instance) const
  {
    if (!m_hasStringConverter || !m_stringConverter)
    {
      ReportStringConverterMissing(m_name);
      return HashString();
    }
    HashString text;
    // A null instance leaves the text default-constructed, the same result as a missing converter
    // but without the warning.
    if (instance)
      m_stringConverter->ToString(text, instance);
    return text;
  }

  void MetaData::FromString(const HashString& text, void* instance) const
  {
    if (!m_hasStringConverter || !m_stringConverter)
      return ReportStringConverterMissing(m_name);
    if (instance)
      m_stringConverter->FromString(text, instance);
  }

  PyObject* MetaData::ToPyObject(const void* instance) const
  {
    if (!m_hasPyObjectConverter || !m_pyObjectConverter)
    {
      ReportPyObjectConverterMissing(m_name);
      return nullptr;
    }
    // Null can mean a missing converter, a null instance or whatever the converter itself
    // returned; callers have to check for it.
    return instance ? m_pyObjectConverter->ToPyObject(instance) : nullptr;
  }

  void MetaData::FromPyObject(PyObject* object, void* instance) const
  {
    if (!m_hasPyObjectConverter || !m_pyObjectConverter)
      return ReportPyObjectConverterMissing(m_name);
    if (object && instance)
      m_pyObjectConverter->FromPyObject(object, instance);
  }

  uint64_t MetaData::InstanceToHandle(void* instance) const
  {
    if (!HasHandleConverter())
    {
      ReportHandleConverterMissing(m_name);
      return Meta::kInvalidHandle;
    }
    // Unlike the value operations above, this passes a null instance on, so each handle converter
    // decides which handle null gets.
    return m_handleConverter->ToHandle(instance);
  }

  void* MetaData::HandleToInstance(uint64_t handle) const
  {
    if (!HasHandleConverter())
    {
      ReportHandleConverterMissing(m_name);
      return nullptr;
    }
    // The handle is not checked here, not even against kInvalidHandle; resolving it is left to the
    // converter.
    return m_handleConverter->FromHandle(handle);
  }
}
