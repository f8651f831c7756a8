#pragma once
// The reflected carrier of a Python object: a Variant of this type holds the Python object
// itself in its data pointer, not a pointer to a wrapper.

namespace Glimmerfen
{
  class MetaData;

  struct PyObjectWrapper
  {
    char m_unused = 0;
    static void RegisterMeta(MetaData& meta);
  };
}
