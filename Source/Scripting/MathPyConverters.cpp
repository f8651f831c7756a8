/*
 * Converts the math value types to and from Python objects on behalf of the reflection system.
 * Vector3 and Normal3 go straight through the script vector types, while Ray3 and AABB share one
 * helper that builds a two-element tuple and another that checks and reads it. The converters hold
 * no state and cast an untyped instance pointer, so a converter must be attached to the record of
 * exactly the type it casts to. A Python object of the wrong form leaves the engine value as it
 * was.
 */
#include "Scripting/MathPyConverters.h"

#include "Math/AABB.h"
#include "Math/Normal3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Meta/MetaCreator.h"
#include "Scripting/PyVectorTypes.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      class Vector3Converter : public Meta::PyObjectConverter
      {
      public:
        PyObject* ToPyObject(const void* instance) override
        {
          return PyVec_FromVector(*static_cast<const Vector3*>(instance));
        }
        void FromPyObject(PyObject* object, void* instance) override
        {
          // PyVec_AsVector reports a wrong type and returns null, so the target keeps its old
          // value in that case.
          if (Vector3* v = PyVec_AsVector(object))
            *static_cast<Vector3*>(instance) = *v;
        }
      };

      class Normal3Converter : public Meta::PyObjectConverter
      {
      public:
        PyObject* ToPyObject(const void* instance) override
        {
          return PyNormal_FromNormal(*static_cast<const Normal3*>(instance));
        }
        void FromPyObject(PyObject* object, void* instance) override
        {
          if (Normal3* n = PyNormal_AsNormal(object))
            *static_cast<Normal3*>(instance) = *n;
        }
      };

      PyObject* VectorPair(const Vector3& a, const Vector3& b)
      {
        // Both halves are owned before the check, so if one could not be made the other is still
        // released on the early return.
        PyRef first(PyVec_FromVector(a));
        PyRef second(PyVec_FromVector(b));
        if (!first || !second)
          return nullptr;
        // PyTuple_Pack takes its own references; the two PyRefs still drop theirs on return and
        // the tuple keeps the vectors alive.
        return PyTuple_Pack(2, first.Get(), second.Get());
      }

      // Reads a (PyVec3, PyVec3) pair; reports and yields false for anything else.
      bool ReadVectorPair(PyObject* object, const char* function, Vector3& a, Vector3& b)
      {
        // The order of these tests matters: the GET_SIZE and GET_ITEM macros check nothing
        // themselves, so the object must be known to be a tuple of two first. A list of two
        // vectors is rejected.
        if (!object || !PyTuple_Check(object) || PyTuple_GET_SIZE(object) != 2 ||
            !IsPyVec3(PyTuple_GET_ITEM(object, 0)) || !IsPyVec3(PyTuple_GET_ITEM(object, 1)))
        {
          GF_ERROR(function, "Expected a pair of PyVec3!");
          return false;
        }
        // Both outputs are written after the whole pair has passed, so a failure never leaves one
        // of them changed.
        a = *PyVec_AsVector(PyTuple_GET_ITEM(object, 0));
        b = *PyVec_AsVector(PyTuple_GET_ITEM(object, 1));
        return true;
      }

      class Ray3Converter : public Meta::PyObjectConverter
      {
      public:
        PyObject* ToPyObject(const void* instance) override
        {
          const Ray3& ray = *static_cast<const Ray3*>(instance);
          return VectorPair(ray.origin, ray.direction);
        }
        void FromPyObject(PyObject* object, void* instance) override
        {
          Ray3& ray = *static_cast<Ray3*>(instance);
          Vector3 origin, direction;
          if (ReadVectorPair(object, "Glimmerfen::Python::Ray3Converter::FromPyObject", origin, direction))
          {
            ray.origin = origin;
            ray.direction = direction;
          }
        }
      };

      class AABBConverter : public Meta::PyObjectConverter
      {
      public:
        PyObject* ToPyObject(const void* instance) override
        {
          const AABB& box = *static_cast<const AABB*>(instance);
          // The corners are copied component by component because the script side has a form for
          // Vector3, not for Point3.
          return VectorPair(Vector3(box.min.x, box.min.y, box.min.z), Vector3(box.max.x, box.max.y, box.max.z));
        }
        void FromPyObject(PyObject* object, void* instance) override
        {
          AABB& box = *static_cast<AABB*>(instance);
          Vector3 low, high;
          if (ReadVectorPair(object, "Glimmerfen::Python::AABBConverter::FromPyObject", low, high))
          {
            // The corners are stored in the order given and are not sorted, so scripts must pass
            // the min corner first.
            box.min = Point3{low.x, low.y, low.z};
            box.max = Point3{high.x, high.y, high.z};
          }
        }
      };
    }

    void AttachMathConverters()
    {
      // Runs after the math types are registered; a type registered later gets no converter unless
      // this is called again.
      if (MetaData* meta = GetMeta<Vector3>())
        MetaCreator::AddPyObjectConverter<Vector3, Vector3Converter>(*meta);
      if (MetaData* meta = GetMeta<Normal3>())
        MetaCreator::AddPyObjectConverter<Normal3, Normal3Converter>(*meta);
      if (MetaData* meta = GetMeta<Ray3>())
        MetaCreator::AddPyObjectConverter<Ray3, Ray3Converter>(*meta);
      if (MetaData* meta = GetMeta<AABB>())
        MetaCreator::AddPyObjectConverter<AABB, AABBConverter>(*meta);
    }
  }
}
