/*
 * Maps the hash of a basic type's name to a function that reads the current element's text into a
 * value of that type. The map exists only between registering and releasing, and lookups outside
 * that time give null.
 */
#include "Meta/Serializer.h"

#include <cstdint>
#include <unordered_map>

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    // Keyed by the name's hash alone, as every table of names is.
    using SerializerMap = std::unordered_map<uint32_t, SerializerReadFunction>;
    SerializerMap* g_serializers = nullptr;

    // These adapters give the typed reads one signature. The destination arrives untyped, so it
    // must point to a value of the type whose name selected the function.
    bool ReadBool(void* destination, DocumentReader& reader) { return reader.ReadBool(static_cast<bool*>(destination)); }
    bool ReadFloat(void* destination, DocumentReader& reader) { return reader.ReadFloat(static_cast<float*>(destination)); }
    bool ReadInt(void* destination, DocumentReader& reader) { return reader.ReadInt(static_cast<int*>(destination)); }
    bool ReadChar(void* destination, DocumentReader& reader) { return reader.ReadChar(static_cast<char*>(destination)); }
    bool ReadHashString(void* destination, DocumentReader& reader)
    {
      return reader.ReadHashString(static_cast<HashString*>(destination));
    }
  }

  void RegisterSerializerReaders()
  {
    // Dropping an earlier map first lets registration be repeated without leaking it.
    ReleaseSerializerReaders();
    g_serializers = GF_NEW(SerializerMap)();
    (*g_serializers)[HashString("bool").GetHash()] = &ReadBool;
    (*g_serializers)[HashString("float").GetHash()] = &ReadFloat;
    (*g_serializers)[HashString("int").GetHash()] = &ReadInt;
    (*g_serializers)[HashString("char").GetHash()] = &ReadChar;
    (*g_serializers)[HashString("HashString").GetHash()] = &ReadHashString;
  }

  void ReleaseSerializerReaders()
  {
    GF_DELETE(g_serializers);
    // Lookups test this pointer, so clearing it makes them return null instead of reading the
    // freed map.
    g_serializers = nullptr;
  }

  SerializerReadFunction FindSerializerReader(const HashString& typeName)
  {
    if (!g_serializers)
      return nullptr;
    // Searching with find keeps an unknown name from being added to the map, as indexing would do.
    const auto found = g_serializers->find(typeName.GetHash());
    return found == g_serializers->end() ? nullptr : found->second;
  }
}
