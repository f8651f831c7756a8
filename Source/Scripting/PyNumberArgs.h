#pragma once
// Reading script numbers for the vector types: floats and ints (bools among them) are numbers.
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  namespace Python
  {
    // True and the value as a single-precision float when the object is a number; false, with
    // no exception left pending, otherwise.
    inline bool ReadNumber(PyObject* object, float& out)
    {
      if (!object || !(PyFloat_Check(object) || PyLong_Check(object)))
        return false;
      double value = PyFloat_AsDouble(object);
      if (value == -1.0 && PyErr_Occurred())
      {
        PyErr_Clear();
        return false;
      }
      out = static_cast<float>(value);
      return true;
    }

    // Reads `count` numbers from the tuple starting at `first`; false when one is missing or is
    // not a number.
    inline bool ReadNumbers(PyObject* args, Py_ssize_t first, float* out, int count)
    {
      if (PyTuple_GET_SIZE(args) < first + count)
        return false;
      for (int i = 0; i < count; ++i)
        if (!ReadNumber(PyTuple_GET_ITEM(args, first + i), out[i]))
          return false;
      return true;
    }
  }
}
