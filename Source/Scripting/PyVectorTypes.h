#pragma once
// The script value types over Vector3 and Normal3 and their crossing functions. The floats sit
// inside the Python object exactly as in the engine type, so that the engine can read and write
// a script's vector in place.
#include "Math/Normal3.h"
#include "Math/Vector3.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  namespace Python
  {
    struct PyVec3Object
    {
      PyObject_HEAD
      Vector3 value;
    };

    struct PyNormal3Object
    {
      PyObject_HEAD
      Normal3 value;
    };

    extern PyTypeObject PyVec3Type;
    extern PyTypeObject PyNormal3Type;

    // Exact type tests: subclasses (which scripts cannot make) do not count.
    inline bool IsPyVec3(PyObject* object) { return object && Py_TYPE(object) == &PyVec3Type; }
    inline bool IsPyNormal3(PyObject* object) { return object && Py_TYPE(object) == &PyNormal3Type; }

    // The value inside an object already known to be a PyVec3 or a PyNormal3.
    inline Vector3& VectorOf(PyObject* object) { return reinterpret_cast<PyVec3Object*>(object)->value; }
    inline Normal3& NormalOf(PyObject* object) { return reinterpret_cast<PyNormal3Object*>(object)->value; }

    PyObject* PyVec_FromVector(const Vector3& v);
    PyObject* PyNormal_FromNormal(const Normal3& n);
    // The vector inside a PyVec3, or null after the report "Expected PyVec3!".
    Vector3* PyVec_AsVector(PyObject* object);
    // The normal inside a PyNormal3, or null after the report "Expected PyNormal3!".
    Normal3* PyNormal_AsNormal(PyObject* object);

    // Init functions of the built-in modules "v3u" and "n3u".
    PyObject* CreateVector3Module();
    PyObject* CreateNormal3Module();
  }
}
