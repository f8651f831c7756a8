#pragma once
// Variant holds one value of any reflected type with its MetaData; VariantRef is the light view
// that passes call arguments and assigned values.
//
// Ownership: a Variant that owns its value deep-copies it when copied and deletes it through the
// type's allocator; a VariantRef borrows, except one made from a changeable owning Variant, which
// owns a deep copy of its own. Values (numbers, HashString, vectors, handles) travel as owning
// copies; objects (anything derived from Object or BaseEvent, and the systems) travel by pointer
// in a Variant that does not own them.
#include <cstdint>
#include <type_traits>

#include "Meta/MetaData.h"
#include "Meta/NumberCasts.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  class VariantRef;

  class Variant
  {
  public:
    Variant();
    // Takes the value's data; a deep copy (owned) when the ref owns its data.
    Variant(const VariantRef& ref);  // NOLINT: results and arguments convert freely
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();
    // A value as it stands; owns says whether this Variant must delete it.
    Variant(void* data, MetaData* meta, bool owns);

    // An owning copy of a value (through its type's copier).
    template <typename T>
    static Variant Copy(const T& value);
    // A non-owning view of an object.
    template <typename T>
    static Variant Borrow(T* object)
    {
      return Variant(const_cast<std::remove_const_t<T>*>(object), MetaType<T>::Get(), false);
    }

    void* GetData() const { return m_data; }
    MetaData* GetMeta() const { return m_meta; }
    bool IsOwner() const { return m_owns; }
    bool IsEmpty() const { return m_data == nullptr; }
    // Empties the Variant, deleting an owned value.
    void Clear();

    static void RegisterMeta(MetaData& meta);

  private:
    inline void DeleteOwned();
    void DeleteOwnedSlow();

    void* m_data;
    MetaData* m_meta;
    bool m_owns;
  };

  class VariantRef
  {
  public:
    VariantRef();
    VariantRef(void* data, MetaData* meta);
    VariantRef(const VariantRef& other);  // borrows, never owns
    // Takes over an owned copy, so that arrays of argument refs may grow.
    VariantRef(VariantRef&& other) noexcept;
    VariantRef& operator=(VariantRef&& other) noexcept;
    VariantRef(const Variant& value);     // NOLINT: borrows, never owns
    VariantRef(Variant& value);           // NOLINT: borrows; a deep copy of its own when value owns
    VariantRef& operator=(const VariantRef& other);  // borrows
    ~VariantRef();

    // A borrowing view of a value or an object.
    template <typename T>
    static VariantRef Of(T& value)
    {
      return VariantRef(const_cast<std::remove_const_t<T>*>(&value), MetaType<T>::Get());
    }
    template <typename T>
    static VariantRef OfObject(T* object)
    {
      return VariantRef(const_cast<std::remove_const_t<T>*>(object), MetaType<T>::Get());
    }

    void* GetData() const { return m_data; }
    MetaData* GetMeta() const { return m_meta; }
    bool IsOwner() const { return m_owns; }
    bool IsEmpty() const { return m_data == nullptr; }

    // The value as a basic number type: the value itself when it is of that type, otherwise its
    // number converter's double converted to T (see Meta/NumberCasts.h).
    template <typename T>
    T NumberConvert() const;
    // A copy of the value as class type T: the value itself when it is a T, otherwise the
    // instance converted to T; T's default value (after the conversion's warning) when neither.
    template <typename T>
    T GetValue() const;
    // The instance seen as T without copying (objects, or values to change in place); null
    // when the data is null or nothing converts it (after the conversion's warning).
    template <typename T>
    T* GetPointer() const;

    static void RegisterMeta(MetaData& meta);

  private:
    static void ReportNoNumberConverter(const MetaData* from, const MetaData* to);
    template <typename T>
    T ConvertNumber(MetaData* own) const;
    void Release();

    void* m_data;
    MetaData* m_meta;
    bool m_owns;
  };

  // ---- the light paths, inline: every bound call makes and drops a few of these ----

  inline Variant::Variant() : m_data(nullptr), m_meta(MetaType<void>::Get()), m_owns(false) {}

  inline Variant::Variant(void* data, MetaData* meta, bool owns) : m_data(data), m_meta(meta), m_owns(owns && data) {}

  inline Variant::Variant(Variant&& other) noexcept : m_data(other.m_data), m_meta(other.m_meta), m_owns(other.m_owns)
  {
    other.m_data = nullptr;
    other.m_meta = MetaType<void>::Get();
    other.m_owns = false;
  }

  inline Variant& Variant::operator=(Variant&& other) noexcept
  {
    if (this != &other)
    {
      if (m_owns)
        DeleteOwned();
      m_data = other.m_data;
      m_meta = other.m_meta;
      m_owns = other.m_owns;
      other.m_data = nullptr;
      other.m_meta = MetaType<void>::Get();
      other.m_owns = false;
    }
    return *this;
  }

  inline Variant::~Variant()
  {
    if (m_owns)
      DeleteOwned();
  }

  // Every bound call's result ends here, so the common case (a type with an allocator) is inline.
  inline void Variant::DeleteOwned()
  {
    if (m_data && m_meta && m_meta->HasAllocator())
    {
      void* data = m_data;
      m_meta->Delete(data);
      m_owns = false;
      return;
    }
    DeleteOwnedSlow();
  }

  inline VariantRef::VariantRef() : m_data(nullptr), m_meta(MetaType<void>::Get()), m_owns(false) {}

  inline VariantRef::VariantRef(void* data, MetaData* meta) : m_data(data), m_meta(meta), m_owns(false) {}

  inline VariantRef::VariantRef(const VariantRef& other) : m_data(other.m_data), m_meta(other.m_meta), m_owns(false) {}

  inline VariantRef::VariantRef(VariantRef&& other) noexcept
      : m_data(other.m_data), m_meta(other.m_meta), m_owns(other.m_owns)
  {
    if (other.m_owns)
      other.m_data = nullptr;
    other.m_owns = false;
  }

  inline VariantRef& VariantRef::operator=(VariantRef&& other) noexcept
  {
    if (this != &other)
    {
      if (m_owns)
        Release();
      m_data = other.m_data;
      m_meta = other.m_meta;
      m_owns = other.m_owns;
      if (other.m_owns)
        other.m_data = nullptr;
      other.m_owns = false;
    }
    return *this;
  }

  inline VariantRef::VariantRef(const Variant& value) : m_data(value.GetData()), m_meta(value.GetMeta()), m_owns(false) {}

  inline VariantRef::~VariantRef()
  {
    if (m_owns)
      Release();
  }

  // ---- templates ----

  template <typename T>
  Variant Variant::Copy(const T& value)
  {
    MetaData* meta = MetaType<T>::Get();
    if (!meta)
    {
      GF_ERROR("Glimmerfen::Variant::Copy", "The type of the value is not registered.");
      return Variant();
    }
    void* copy = meta->NewCopy(&value);
    return copy ? Variant(copy, meta, true) : Variant();
  }

  template <typename T>
  inline T VariantRef::NumberConvert() const
  {
    static_assert(std::is_arithmetic_v<T>, "NumberConvert reads basic number types");
    MetaData* own = MetaType<T>::Get();
    if (m_data && m_meta && m_meta == own)
      return *static_cast<const T*>(m_data);
    return ConvertNumber<T>(own);
  }

  // Kept out of line so that the own-type read above stays small enough to inline.
  template <typename T>
  [[gnu::noinline]] T VariantRef::ConvertNumber(MetaData* own) const
  {
    if (!m_meta || !m_meta->HasNumberConverter())
      ReportNoNumberConverter(m_meta, own);
    if (!m_meta || !m_data)
      return T();
    return Meta::FromDoubleTo<T>(m_meta->ToDouble(m_data));
  }

  template <typename T>
  T VariantRef::GetValue() const
  {
    MetaData* own = MetaType<T>::Get();
    if (m_data && m_meta == own)
      return *static_cast<const T*>(m_data);
    if (!m_meta)
      return T();
    const void* converted = m_meta->ConvertInstanceTo(m_data, own);
    return converted ? *static_cast<const T*>(converted) : T();
  }

  template <typename T>
  T* VariantRef::GetPointer() const
  {
    if (!m_data || !m_meta)
      return nullptr;
    MetaData* own = MetaType<T>::Get();
    if (m_meta == own)
      return static_cast<T*>(m_data);
    return static_cast<T*>(m_meta->ConvertInstanceTo(m_data, own));
  }
}
