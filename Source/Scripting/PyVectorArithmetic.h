#pragma once
// What the two script vector types share: PyVec3 over Vector3 and PyNormal3 over Normal3 have the
// same number protocol (+, -, * and / by a number, unary minus and the in-place forms) and the
// same x, y, z members, and differ only in their value type, their Python type and the texts of
// their type errors. Every operation runs guarded: the value types' checked arithmetic may report
// (a zero divisor, a NaN), and no engine exception may unwind through the interpreter.
#include <structmember.h>

#include <cstddef>

#include "Scripting/PyNumberArgs.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    struct VectorTypeErrors
    {
      const char* add;     // an operand of + is not of the type
      const char* sub;     // an operand of - is not of the type
      const char* scalar;  // the factor or divisor is not a number
    };

    template <typename Object, PyTypeObject& Type, const VectorTypeErrors& Errors>
    class PyVectorArithmetic
    {
    public:
      using Value = decltype(Object::value);

      // The value inside an object known to be of the type.
      static Value& ValueOf(PyObject* object) { return reinterpret_cast<Object*>(object)->value; }
      static bool Is(PyObject* object) { return object && Py_TYPE(object) == &Type; }

      // A new object holding the value; null with the interpreter's error when out of memory.
      static PyObject* New(const Value& value)
      {
        Object* result = PyObject_New(Object, &Type);
        if (result)
          result->value = value;
        return reinterpret_cast<PyObject*>(result);
      }

      static PyNumberMethods NumberMethods()
      {
        PyNumberMethods methods{};
        methods.nb_add = Add;
        methods.nb_subtract = Sub;
        methods.nb_multiply = Mul;
        methods.nb_true_divide = Div;
        methods.nb_negative = Neg;
        methods.nb_inplace_add = InAdd;
        methods.nb_inplace_subtract = InSub;
        methods.nb_inplace_multiply = InMul;
        methods.nb_inplace_true_divide = InDiv;
        return methods;
      }

      // The float members, read and written in place.
      static PyMemberDef* Members()
      {
        static PyMemberDef members[] = {
          {"x", T_FLOAT, offsetof(Object, value) + offsetof(Value, x), 0, "x component"},
          {"y", T_FLOAT, offsetof(Object, value) + offsetof(Value, y), 0, "y component"},
          {"z", T_FLOAT, offsetof(Object, value) + offsetof(Value, z), 0, "z component"},
          {nullptr, 0, 0, 0, nullptr},
        };
        return members;
      }

    private:
      static PyObject* TypeError(const char* text) { return SetPythonError(PyExc_TypeError, "%s", text); }

      static PyObject* InPlace(PyObject* a)
      {
        Py_INCREF(a);
        return a;
      }

      static PyObject* Add(PyObject* a, PyObject* b)
      {
        if (!Is(a) || !Is(b))
          return TypeError(Errors.add);
        return GuardedEntry<PyObject*>(nullptr, [&]() { return New(ValueOf(a) + ValueOf(b)); });
      }

      static PyObject* Sub(PyObject* a, PyObject* b)
      {
        if (!Is(a) || !Is(b))
          return TypeError(Errors.sub);
        return GuardedEntry<PyObject*>(nullptr, [&]() { return New(ValueOf(a) - ValueOf(b)); });
      }

      static PyObject* Mul(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!Is(a) || !ReadNumber(s, scalar))
          return TypeError(Errors.scalar);
        return GuardedEntry<PyObject*>(nullptr, [&]() { return New(scalar * ValueOf(a)); });
      }

      static PyObject* Div(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!Is(a) || !ReadNumber(s, scalar))
          return TypeError(Errors.scalar);
        return GuardedEntry<PyObject*>(nullptr, [&]() { return New(ValueOf(a) / scalar); });
      }

      static PyObject* Neg(PyObject* a)
      {
        return GuardedEntry<PyObject*>(nullptr, [&]() { return New(-ValueOf(a)); });
      }

      static PyObject* InAdd(PyObject* a, PyObject* b)
      {
        if (!Is(a) || !Is(b))
          return TypeError(Errors.add);
        return GuardedEntry<PyObject*>(nullptr, [&]() {
          ValueOf(a) += ValueOf(b);
          return InPlace(a);
        });
      }

      static PyObject* InSub(PyObject* a, PyObject* b)
      {
        if (!Is(a) || !Is(b))
          return TypeError(Errors.sub);
        return GuardedEntry<PyObject*>(nullptr, [&]() {
          ValueOf(a) -= ValueOf(b);
          return InPlace(a);
        });
      }

      static PyObject* InMul(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!Is(a) || !ReadNumber(s, scalar))
          return TypeError(Errors.scalar);
        return GuardedEntry<PyObject*>(nullptr, [&]() {
          ValueOf(a) *= scalar;
          return InPlace(a);
        });
      }

      static PyObject* InDiv(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!Is(a) || !ReadNumber(s, scalar))
          return TypeError(Errors.scalar);
        return GuardedEntry<PyObject*>(nullptr, [&]() {
          ValueOf(a) /= scalar;
          return InPlace(a);
        });
      }
    };
  }
}
