#include "Meta/Variant.h"

#include <utility>

#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  Variant::Variant(const VariantRef& ref) : m_data(ref.GetData()), m_meta(ref.GetMeta()), m_owns(false)
  {
    // A Python object is shared, never copied.
    if (ref.IsOwner() && m_data && m_meta && m_meta->GetKind() != KindPyObject)
    {
      m_data = m_meta->NewCopy(m_data);
      m_owns = m_data != nullptr;
    }
  }

  Variant::Variant(const Variant& other) : m_data(other.m_data), m_meta(other.m_meta), m_owns(false)
  {
    if (other.m_owns && m_data)
    {
      m_data = m_meta->NewCopy(m_data);
      m_owns = m_data != nullptr;
    }
  }

  Variant& Variant::operator=(const Variant& other)
  {
    if (this != &other)
    {
      Variant copy(other);
      *this = std::move(copy);
    }
    return *this;
  }

  // Runs in destructors and noexcept moves, so the missing-allocator report (which throws in
  // exception mode) is made only outside exception mode; the value is left in place either way.
  void Variant::DeleteOwnedSlow()
  {
    if (m_data && m_meta && (m_meta->HasAllocator() || !InExceptionMode()))
    {
      void* data = m_data;
      m_meta->Delete(data);
    }
    m_owns = false;
  }

  void Variant::Clear()
  {
    if (m_owns)
      DeleteOwned();
    m_data = nullptr;
    m_meta = MetaType<void>::Get();
    m_owns = false;
  }

  void Variant::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Variant>(meta).Allocator().Copier().Register();
  }

  VariantRef::VariantRef(Variant& value) : m_data(value.GetData()), m_meta(value.GetMeta()), m_owns(false)
  {
    if (value.IsOwner() && m_data && m_meta)
    {
      if (void* copy = m_meta->NewCopy(m_data))
      {
        m_data = copy;
        m_owns = true;
      }
    }
  }

  VariantRef& VariantRef::operator=(const VariantRef& other)
  {
    if (this != &other)
    {
      Release();
      m_data = other.m_data;
      m_meta = other.m_meta;
      m_owns = false;
    }
    return *this;
  }

  // An owned copy is destroyed through its type, so values holding resources (Python references
  // among them) release them; storage of a type without an allocator is just handed back.

  void VariantRef::Release()
  {
    if (m_owns && m_data)
    {
      if (m_meta && m_meta->HasAllocator())
        m_meta->Delete(m_data);
      else
        EngineFree(m_data);
    }
    m_data = nullptr;
    m_owns = false;
  }

  void VariantRef::ReportNoNumberConverter(const MetaData* from, const MetaData* to)
  {
    GF_WARNING("Glimmerfen::VariantRef::NumberConvert", "Cannot convert type '%s' to type '%s'",
               from ? from->GetName() : "(none)", to ? to->GetName() : "(unregistered)");
  }

  void VariantRef::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<VariantRef>(meta).Allocator().Copier().Register();
  }
}
