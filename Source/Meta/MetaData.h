#pragma once
// MetaData: the descriptor of one reflected type, and the registry that finds it by name.
#include <cstdint>
#include <unordered_map>

#include "Meta/MetaInterfaces.h"
#include "Meta/MetaKind.h"
#include "Meta/MetaType.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class VariantRef;
  class MetaCreator;

  namespace Meta
  {
    class PropertyHolder;
    struct MemberRecord;
  }

  class MetaData
  {
  public:
    // Returns the same instance seen as the target type (a base, or a related type).
    using Conversion = void* (*)(void* instance);

    // The name is not copied: it must outlive the descriptor (list literals, interned text).
    explicit MetaData(const char* name);
    virtual ~MetaData();
    MetaData(const MetaData&) = delete;
    MetaData& operator=(const MetaData&) = delete;

    // Ends every registration: stores the size, enters the name in the registry (the first
    // registration of a name wins) and borrows a base's handle converter when it has none.
    void Register(int size);

    const char* GetName() const { return m_name; }
    int GetSize() const { return m_size; }
    MetaData* GetBase() const { return m_base; }
    MetaData* GetHandleTarget() const { return m_handleTarget; }
    MetaKind GetKind() const { return m_kind; }
    bool IsComponent() const { return m_isComponent; }
    bool IsSubSystem() const { return m_isSubSystem; }
    bool IsSpace() const { return m_isSpace; }
    bool IsGameObjectComposition() const { return m_isGameObjectComposition; }
    // True for this type itself and for every type it derives from.
    bool IsA(const MetaData* ancestor) const;

    void SetBase(MetaData* base) { m_base = base; }
    void SetHandleTarget(MetaData* target) { m_handleTarget = target; }
    void SetKind(MetaKind kind) { m_kind = kind; }
    void SetIsComponent(bool value) { m_isComponent = value; }
    void SetIsSubSystem(bool value) { m_isSubSystem = value; }
    void SetIsSpace(bool value) { m_isSpace = value; }
    void SetIsGameObjectComposition(bool value) { m_isGameObjectComposition = value; }

    // Conversions of instances to other types; the first one entered for a target stays.
    void AddConversion(MetaData* target, Conversion conversion);
    bool HasConversion(const MetaData* target) const;
    // The instance seen as the target: this type itself, a direct conversion, or a conversion
    // reached through the base chain (a component seen as "Object"). Warns and yields null
    // when there is none.
    void* ConvertInstanceTo(void* instance, MetaData* target) const;

    // Members (see Meta/PropertyHolder.h).
    bool HasPropertyHolder() const { return m_hasPropertyHolder; }
    Meta::PropertyHolder* GetPropertyHolder() const
    {
      return m_hasPropertyHolder && m_propertyHolder ? m_propertyHolder : ReportNoPropertyHolder();
    }
    const Meta::MemberRecord* GetMember(const HashString& name) const;
    void SetMember(void* instance, const HashString& name, const VariantRef& value) const;

    bool HasAllocator() const { return m_hasAllocator; }
    bool HasCopier() const { return m_hasCopier; }
    bool HasNumberConverter() const { return m_hasNumberConverter; }
    bool HasStringConverter() const { return m_hasStringConverter; }
    bool HasPyObjectConverter() const { return m_hasPyObjectConverter; }
    bool HasHandleConverter() const { return m_hasHandleConverter && m_handleConverter; }
    bool OwnsHandleConverter() const { return m_ownsHandleConverter; }
    const Meta::HandleConverter* GetHandleConverter() const { return m_handleConverter; }

    // Value operations. Each reports a missing operation object and yields a neutral result.
    void* New() const;
    void PlacementNew(void* storage) const;
    void Destruct(void* instance) const;
    inline void Delete(void*& instance) const;  // sets the pointer to null once deleted
    void* NewCopy(const void* source) const;
    void CopyConstruct(void* storage, const void* source) const;
    void Assign(void* destination, const void* source) const;
    double ToDouble(const void* instance) const;
    void FromDouble(double value, void* instance) const;
    HashString ToString(const void* instance) const;
    void FromString(const HashString& text, void* instance) const;
    PyObject* ToPyObject(const void* instance) const;
    void FromPyObject(PyObject* object, void* instance) const;
    uint64_t InstanceToHandle(void* instance) const;
    void* HandleToInstance(uint64_t handle) const;

    // Takes the nearest base's handle converter (borrowed) when this type has none. Register
    // runs it; RegisterMetaTypes runs it again for every type once all are registered, so that
    // a type whose base comes later in the list still inherits.
    void InheritHandleConverter();

  private:
    friend class MetaCreator;

    Meta::PropertyHolder* ReportNoPropertyHolder() const;  // yields null
    // The reporting half of the inline Delete.
    void DeleteSlow(void*& instance) const;

    const char* m_name;
    int m_size = 0;
    MetaData* m_base = nullptr;
    MetaData* m_handleTarget = nullptr;
    bool m_isComponent = false;
    bool m_isSubSystem = false;
    bool m_isSpace = false;
    bool m_isGameObjectComposition = false;
    MetaKind m_kind = KindHandle;

    bool m_hasPropertyHolder = false;
    bool m_hasAllocator = false;
    bool m_hasCopier = false;
    bool m_hasNumberConverter = false;
    bool m_hasStringConverter = false;
    bool m_hasPyObjectConverter = false;
    bool m_hasHandleConverter = false;
    bool m_ownsHandleConverter = false;
    Meta::PropertyHolder* m_propertyHolder = nullptr;
    Meta::Allocator* m_allocator = nullptr;
    Meta::Copier* m_copier = nullptr;
    Meta::NumberConverter* m_numberConverter = nullptr;
    Meta::StringConverter* m_stringConverter = nullptr;
    Meta::PyObjectConverter* m_pyObjectConverter = nullptr;
    Meta::HandleConverter* m_handleConverter = nullptr;
    std::unordered_map<const MetaData*, Conversion> m_conversions;
  };

  // The process-wide table from the hash of a type name to its descriptor. Names themselves
  // are not compared: two names of one hash share an entry, and the first one entered stays.
  class MetaRegistry
  {
  public:
    static MetaRegistry* Get();  // null before RegisterMetaTypes and after ReleaseMetaTypes
    static void Create();
    static void Destroy();

    // False (and no change) when the hash is taken.
    bool Add(uint32_t nameHash, MetaData* meta);
    MetaData* Find(uint32_t nameHash) const;
    // Destroys the descriptors made at run time (script component types) and drops them.
    void ReleaseRunTimeTypes();

  private:
    std::unordered_map<uint32_t, MetaData*> m_types;
  };

  // The descriptor registered under the name; warns and yields null when there is none.
  MetaData* GetMetaByName(const HashString& name);

  // Every owning Variant deletes its value through this, so the common case is inline: one test
  // and the allocator object's call.
  void MetaData::Delete(void*& instance) const
  {
    if (m_hasAllocator && m_allocator && instance)
    {
      m_allocator->Delete(instance);
      instance = nullptr;
      return;
    }
    DeleteSlow(instance);
  }
}
