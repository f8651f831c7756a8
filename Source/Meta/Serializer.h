#pragma once
// The map from a basic type's name to the reader operation that fills a value of that type.
#include "Meta/SerializerReader.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  using SerializerReadFunction = bool (*)(void* destination, DocumentReader& reader);

  // Builds the map with the readers for "bool", "float", "int", "char" and "HashString".
  void RegisterSerializerReaders();
  void ReleaseSerializerReaders();
  // The read operation for the type name, or null (also before the map is built).
  SerializerReadFunction FindSerializerReader(const HashString& typeName);
}
