#pragma once
// The value operations a reflected type may have. Each is a small interface with one
// implementation per type, installed by MetaCreator and freed with the type's MetaData.
// Engine code calls them only through the MetaData accessors, which report a missing one.
#include <cstdint>

typedef struct _object PyObject;

namespace Glimmerfen
{
  class HashString;

  namespace Meta
  {
    // The handle value no instance has: both 32-bit words all ones.
    constexpr uint64_t kInvalidHandle = 0xFFFFFFFFFFFFFFFFull;

    class Allocator
    {
    public:
      virtual ~Allocator() = default;
      virtual void* New() = 0;                      // a new default instance
      virtual void PlacementNew(void* storage) = 0;  // a default instance in the storage
      virtual void Delete(void* instance) = 0;       // destroy and free
      virtual void Destruct(void* instance) = 0;     // destroy in place
    };

    class Copier
    {
    public:
      virtual ~Copier() = default;
      virtual void* NewCopy(const void* source) = 0;
      virtual void CopyConstruct(void* storage, const void* source) = 0;  // nothing when storage is null
      virtual void Assign(void* destination, const void* source) = 0;
    };

    class NumberConverter
    {
    public:
      virtual ~NumberConverter() = default;
      virtual double ToDouble(const void* instance) = 0;
      virtual void FromDouble(double value, void* instance) = 0;
    };

    class StringConverter
    {
    public:
      virtual ~StringConverter() = default;
      virtual void ToString(HashString& out, const void* instance) = 0;
      virtual void FromString(const HashString& text, void* instance) = 0;
    };

    class PyObjectConverter
    {
    public:
      virtual ~PyObjectConverter() = default;
      virtual PyObject* ToPyObject(const void* instance) = 0;  // a new reference, or null after a report
      virtual void FromPyObject(PyObject* object, void* instance) = 0;
    };

    // Objects and events answer their slot-map handle (index | version << 32); the Core and the
    // super systems answer their address. Either way the value is 8 bytes.
    class HandleConverter
    {
    public:
      virtual ~HandleConverter() = default;
      virtual uint64_t ToHandle(void* instance) = 0;
      virtual void* FromHandle(uint64_t handle) = 0;
    };
  }
}
