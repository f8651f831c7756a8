/*
 * Registers a reflected type whose data pointer is the PyObject itself, which is why allocating,
 * copying and destroying do no work. None of these operations touches the reference count, so
 * something else must keep the object alive.
 */
#include "Scripting/PyObjectWrapper.h"

#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // The data pointer is the Python object: there is no wrapper storage to make or copy.
    class WrapperAllocator : public Meta::Allocator
    {
    public:
      void* New() override { return nullptr; }
      void PlacementNew(void*) override {}
      void Delete(void*) override {}
      void Destruct(void*) override {}
    };

    class WrapperCopier : public Meta::Copier
    {
    public:
      // A copy is the same pointer, so both values name one Python object.
      void* NewCopy(const void* source) override { return const_cast<void*>(source); }
      void CopyConstruct(void*, const void*) override {}
      void Assign(void*, const void*) override {}
    };
  }

  void PyObjectWrapper::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<PyObjectWrapper>(meta)
        .Kind(KindPyObject)
        .Allocator<WrapperAllocator>()
        .Copier<WrapperCopier>()
        .Register();
  }
}
