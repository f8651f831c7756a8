#pragma once
// The Python converters of the basic types and of HashString (text crosses as UTF-8). Reflection
// keeps only the converter slot; these fill it once scripting is part of the program.
#include "Meta/MetaInterfaces.h"

namespace Glimmerfen
{
  namespace Meta
  {
    template <typename T>
    class StandardPyObjectConverter : public PyObjectConverter
    {
    public:
      PyObject* ToPyObject(const void* instance) override;
      void FromPyObject(PyObject* object, void* instance) override;
    };
  }

  namespace Python
  {
    // Installs the converters on the registered basic types and HashString; types not
    // registered are skipped, a type that has one keeps it.
    void AttachBasicConverters();
  }
}
