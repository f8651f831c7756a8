#pragma once
// The standard value operations over a C++ type T. Types with text, number or Python forms of
// their own specialize StandardStringConverter, StandardNumberConverter or
// StandardPyObjectConverter (the basic types in Meta/BasicTypes.cpp; their Python forms, which
// need the interpreter, in Scripting/BasicPyConverters.cpp).
#include <new>

#include "Meta/MetaInterfaces.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace Meta
  {
    // New instances are value-initialised, so plain members a document leaves unset read 0.
    template <typename T>
    class StandardAllocator : public Allocator
    {
    public:
      void* New() override { return GF_NEW(T)(); }
      void PlacementNew(void* storage) override
      {
        if (storage)
          new (storage) T();
      }
      void Delete(void* instance) override { GF_DELETE(static_cast<T*>(instance)); }
      void Destruct(void* instance) override
      {
        if (instance)
          static_cast<T*>(instance)->~T();
      }
    };

    template <typename T>
    class StandardCopier : public Copier
    {
    public:
      void* NewCopy(const void* source) override { return GF_NEW(T)(*static_cast<const T*>(source)); }
      void CopyConstruct(void* storage, const void* source) override
      {
        if (storage)
          new (storage) T(*static_cast<const T*>(source));
      }
      void Assign(void* destination, const void* source) override
      {
        *static_cast<T*>(destination) = *static_cast<const T*>(source);
      }
    };

    template <typename T>
    class StandardNumberConverter;
    template <typename T>
    class StandardStringConverter;
    template <typename T>
    class StandardPyObjectConverter;
  }
}
