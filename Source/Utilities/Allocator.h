#pragma once
// The engine allocator: every engine object and engine array is taken from the one
// process-wide GlobalAllocator and given back to it.
#include <cstddef>
#include <new>
#include <type_traits>

#include "Utilities/PoolAllocator.h"

namespace Glimmerfen
{
  // Where an allocation was asked for; built on the caller's stack, never stored.
  struct FileLine
  {
    const char* file;
    int line;
  };

  class GlobalAllocator
  {
  public:
    virtual ~GlobalAllocator();
    virtual void* Allocate(std::size_t size, int flags, const FileLine* where) = 0;
    virtual void Free(void* memory) = 0;
  };

  // The published allocator. Null before the program entry (or a test main) installs one;
  // allocations made then, and frees after it is gone, fall back to malloc/free.
  GlobalAllocator* GetGlobalAllocator();
  void SetGlobalAllocator(GlobalAllocator* allocator);

  namespace Detail
  {
    // The pools of the published allocator when it is the engine's own, which ignores the flags
    // and the creation site: creation sites then reach the pools without a virtual call. Any
    // other allocator (a test's counting one) is called through its interface.
    extern PoolAllocator* g_publishedPool;

    void* EngineAllocateOther(std::size_t size, const char* file, int line);
    void EngineFreeOther(void* memory);
  }

  // Allocate/free through the published allocator, or malloc/free when there is none.
  inline void* EngineAllocate(std::size_t size, const char* file, int line)
  {
    if (PoolAllocator* pool = Detail::g_publishedPool)
      return pool->Allocate(size);
    return Detail::EngineAllocateOther(size, file, line);
  }

  inline void EngineFree(void* memory)
  {
    if (!memory)
      return;
    if (PoolAllocator* pool = Detail::g_publishedPool)
      pool->Free(memory);
    else
      Detail::EngineFreeOther(memory);
  }

  // An engine array keeps its element count in a header in front of the first element.
  // The header is 16 bytes so that the elements stay 16-byte aligned; only the count's
  // first 4 bytes are used.
  constexpr std::size_t kArrayHeaderSize = 16;

  void* NewArrayStorage(std::size_t elementSize, unsigned count, const char* file, int line);
  unsigned ArrayCount(const void* array);
  // The one place that knows where an array's storage begins.
  void FreeArrayStorage(void* array);

  template <typename T>
  T* GlFnNewArray(GlobalAllocator* allocator, unsigned count, int flags, const char* file, int line);

  template <typename T>
  void GlFnFreeArray(T* array)
  {
    FreeArrayStorage(const_cast<void*>(static_cast<const void*>(array)));
  }

  template <typename T>
  void EngineDelete(T* object)
  {
    if (!object)
      return;
    // Through a base pointer the storage may begin before the base part.
    void* storage;
    if constexpr (std::is_polymorphic_v<T>)
      storage = const_cast<void*>(dynamic_cast<const void*>(object));
    else
      storage = const_cast<void*>(static_cast<const void*>(object));
    object->~T();
    EngineFree(storage);
  }
}

// Placement forms used by GF_NEW; noexcept so that a null storage constructs nothing.
inline void* operator new(std::size_t, void* storage, const char*, int) noexcept { return storage; }
void operator delete(void* object, void* storage, const char* file, int line) noexcept;

// Creating an engine object: GF_NEW(Type)(constructor arguments...)
#define GF_NEW(Type) new (::Glimmerfen::EngineAllocate(sizeof(Type), __FILE__, __LINE__), __FILE__, __LINE__) Type
// Destroying one: destructor, then Free.
#define GF_DELETE(object) ::Glimmerfen::EngineDelete(object)
#define GF_NEW_ARRAY(Type, count) \
  ::Glimmerfen::GlFnNewArray<Type>(::Glimmerfen::GetGlobalAllocator(), (count), 0, __FILE__, __LINE__)
#define GF_FREE_ARRAY(array) ::Glimmerfen::GlFnFreeArray(array)

namespace Glimmerfen
{
  template <typename T>
  T* GlFnNewArray(GlobalAllocator*, unsigned count, int, const char* file, int line)
  {
    static_assert(alignof(T) <= kArrayHeaderSize, "engine arrays hold at most 16-byte aligned elements");
    return static_cast<T*>(NewArrayStorage(sizeof(T), count, file, line));
  }
}
