#pragma once
// MetaCreator installs a type's value operations and its member table. Each installation keeps
// the first object of its kind: a second call for the same descriptor allocates nothing.
//
//   MetaCreator::AddAllocator<Vector3>(meta);                       // StandardAllocator<Vector3>
//   MetaCreator::AddPyObjectConverter<Vector3, PyVec3Converter>(meta);  // a converter of one's own
//   MetaCreator::AddHandleConverter<SlotHandleConverter<Object>>(meta);
#include "Meta/MetaData.h"
#include "Meta/StandardOperations.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace Meta
  {
    class PropertyHolder;
  }

  class MetaCreator
  {
  public:
    template <typename T, typename Impl = Meta::StandardAllocator<T>>
    static void AddAllocator(MetaData& meta)
    {
      Install<Impl>(meta.m_hasAllocator, meta.m_allocator);
    }
    template <typename T, typename Impl = Meta::StandardCopier<T>>
    static void AddCopier(MetaData& meta)
    {
      Install<Impl>(meta.m_hasCopier, meta.m_copier);
    }
    template <typename T, typename Impl = Meta::StandardNumberConverter<T>>
    static void AddNumberConverter(MetaData& meta)
    {
      Install<Impl>(meta.m_hasNumberConverter, meta.m_numberConverter);
    }
    template <typename T, typename Impl = Meta::StandardStringConverter<T>>
    static void AddStringConverter(MetaData& meta)
    {
      Install<Impl>(meta.m_hasStringConverter, meta.m_stringConverter);
    }
    template <typename T, typename Impl = Meta::StandardPyObjectConverter<T>>
    static void AddPyObjectConverter(MetaData& meta)
    {
      Install<Impl>(meta.m_hasPyObjectConverter, meta.m_pyObjectConverter);
    }
    // An owned handle converter; derived types without one of their own borrow it.
    template <typename Impl>
    static void AddHandleConverter(MetaData& meta)
    {
      if (meta.m_hasHandleConverter && meta.m_handleConverter)
        return;
      meta.m_hasHandleConverter = true;
      meta.m_ownsHandleConverter = true;
      meta.m_handleConverter = GF_NEW(Impl)();
    }
    // The type's member table, made on first use.
    static Meta::PropertyHolder* AddPropertyHolder(MetaData& meta);

  private:
    template <typename Impl, typename Interface>
    static void Install(bool& has, Interface*& slot)
    {
      if (has && slot)
        return;
      has = true;
      slot = GF_NEW(Impl)();
    }
  };
}
