// The "n3u" module and its normal type.
#include "Scripting/PyRef.h"

#include <structmember.h>

#include <cstddef>

#include "Scripting/PyNumberArgs.h"
#include "Scripting/PyReadyType.h"
#include "Scripting/PyVectorTypes.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      constexpr const char* kAddMessage = "Parameter of normal add wasn't a normal!";
      constexpr const char* kSubMessage = "Parameter of normal sub wasn't a normal!";
      constexpr const char* kScalarMessage = "rhs must be a float!";
      constexpr const char* kModule = "Glimmerfen::Python::Normal3Module";

      Normal3& N(PyObject* object) { return reinterpret_cast<PyNormal3Object*>(object)->value; }
      Vector3& V(PyObject* object) { return reinterpret_cast<PyVec3Object*>(object)->value; }

      PyObject* NewNormal(const Normal3& n)
      {
        PyNormal3Object* result = PyObject_New(PyNormal3Object, &PyNormal3Type);
        if (result)
          result->value = n;
        return reinterpret_cast<PyObject*>(result);
      }

      PyObject* InPlace(PyObject* a)
      {
        Py_INCREF(a);
        return a;
      }

      int Normal3Init(PyObject* self, PyObject* args, PyObject* /*kwargs*/)
      {
        return GuardedEntry(-1, [&]() {
          float x, y, z;
          if (!PyArg_ParseTuple(args, "fff", &x, &y, &z))
            return -1;
          N(self) = Normal3(x, y, z);
          return 0;
        });
      }

      PyObject* Add(PyObject* a, PyObject* b)
      {
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return SetPythonError(PyExc_TypeError, "%s", kAddMessage);
        return NewNormal(N(a) + N(b));
      }

      PyObject* Sub(PyObject* a, PyObject* b)
      {
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return SetPythonError(PyExc_TypeError, "%s", kSubMessage);
        return NewNormal(N(a) - N(b));
      }

      PyObject* Mul(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!IsPyNormal3(a) || !ReadNumber(s, scalar))
          return SetPythonError(PyExc_TypeError, "%s", kScalarMessage);
        return NewNormal(scalar * N(a));
      }

      PyObject* Div(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!IsPyNormal3(a) || !ReadNumber(s, scalar))
          return SetPythonError(PyExc_TypeError, "%s", kScalarMessage);
        return NewNormal(N(a) / scalar);
      }

      // The unary minus goes through the checked constructor, whose NaN report may be thrown.
      PyObject* Neg(PyObject* a)
      {
        return GuardedEntry<PyObject*>(nullptr, [&]() { return NewNormal(-N(a)); });
      }

      PyObject* InAdd(PyObject* a, PyObject* b)
      {
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return SetPythonError(PyExc_TypeError, "%s", kAddMessage);
        N(a) += N(b);
        return InPlace(a);
      }

      PyObject* InSub(PyObject* a, PyObject* b)
      {
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return SetPythonError(PyExc_TypeError, "%s", kSubMessage);
        N(a) -= N(b);
        return InPlace(a);
      }

      PyObject* InMul(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!IsPyNormal3(a) || !ReadNumber(s, scalar))
          return SetPythonError(PyExc_TypeError, "%s", kScalarMessage);
        N(a) *= scalar;
        return InPlace(a);
      }

      PyObject* InDiv(PyObject* a, PyObject* s)
      {
        float scalar;
        if (!IsPyNormal3(a) || !ReadNumber(s, scalar))
          return SetPythonError(PyExc_TypeError, "%s", kScalarMessage);
        N(a) /= scalar;
        return InPlace(a);
      }

      PyNumberMethods g_number = [] {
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
      }();

      PyMemberDef g_members[] = {
        {"x", T_FLOAT, offsetof(PyNormal3Object, value) + offsetof(Normal3, x), 0, "x component"},
        {"y", T_FLOAT, offsetof(PyNormal3Object, value) + offsetof(Normal3, y), 0, "y component"},
        {"z", T_FLOAT, offsetof(PyNormal3Object, value) + offsetof(Normal3, z), 0, "z component"},
        {nullptr, 0, 0, 0, nullptr},
      };

      // The "n3u" functions check their argument counts, report a wrong one and fail the call.
      bool CheckCount(PyObject* args, Py_ssize_t expected, const char* format)
      {
        Py_ssize_t received = PyTuple_GET_SIZE(args);
        if (received == expected)
          return true;
        ReportTypeError(kModule, format, static_cast<int>(received));
        return false;
      }
      constexpr const char* kOneArg = "Expected one arg, recieved {%d}.";
      constexpr const char* kTwoArgs = "Expected two args, recieved {%d}.";
      constexpr const char* kFourArgs = "Expected four args, recieved {%d}.";

      PyObject* Construct(PyObject*, PyObject*) { return NewNormal(Normal3()); }

      PyObject* SetXYZ(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 4, kFourArgs))
          return nullptr;
        PyObject* normal = PyTuple_GET_ITEM(args, 0);
        if (!IsPyNormal3(normal))
          return ReportTypeError(kModule, "A PyNormal3 is required!");
        float xyz[3];
        if (!ReadNumbers(args, 1, xyz, 3))
          return ReportTypeError(kModule, "SetXYZ( nor, x, y, z ) takes three numbers.");
        N(normal).x = xyz[0];
        N(normal).y = xyz[1];
        N(normal).z = xyz[2];
        Py_RETURN_NONE;
      }

      PyObject* FromVec(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 1, kOneArg))
          return nullptr;
        PyObject* vec = PyTuple_GET_ITEM(args, 0);
        if (!IsPyVec3(vec))
          return ReportTypeError(kModule, "PyNormal3 and a PyVector3 are required!");
        return GuardedEntry<PyObject*>(nullptr, [&]() { return NewNormal(Normal3(V(vec))); });
      }

      PyObject* DotVN(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        PyObject* v = PyTuple_GET_ITEM(args, 0);
        PyObject* n = PyTuple_GET_ITEM(args, 1);
        if (!IsPyVec3(v) || !IsPyNormal3(n))
          return ReportTypeError(kModule, "DotVN must be called on a vector and a normal!");
        return PyFloat_FromDouble(Normal3Utils::Dot(N(n), V(v)));
      }

      PyObject* DotNV(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        PyObject* n = PyTuple_GET_ITEM(args, 0);
        PyObject* v = PyTuple_GET_ITEM(args, 1);
        if (!IsPyNormal3(n) || !IsPyVec3(v))
          return ReportTypeError(kModule, "Dot must be called on a normal and a vector!");
        return PyFloat_FromDouble(Normal3Utils::Dot(N(n), V(v)));
      }

      PyObject* Dot(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        PyObject* a = PyTuple_GET_ITEM(args, 0);
        PyObject* b = PyTuple_GET_ITEM(args, 1);
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return ReportTypeError(kModule, "Dot must be called on two normals!");
        return PyFloat_FromDouble(Normal3Utils::Dot(N(a), N(b)));
      }

      PyObject* OneNormal(PyObject* args, const char* message)
      {
        if (!CheckCount(args, 1, kOneArg))
          return nullptr;
        PyObject* n = PyTuple_GET_ITEM(args, 0);
        if (!IsPyNormal3(n))
          return ReportTypeError(kModule, "%s", message);
        return n;
      }

      // The texts are the engine's own, kept as scripts have always seen them.
      PyObject* Magnitude(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Cross must be called on a normal!");
        return n ? PyFloat_FromDouble(Normal3Utils::Magnitude(N(n))) : nullptr;
      }

      PyObject* MagnitudeSquared(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "n3u.Magnitude() must be called on a normal!");
        return n ? PyFloat_FromDouble(Normal3Utils::MagnitudeSquared(N(n))) : nullptr;
      }

      PyObject* Normalize(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Normalize must be called on a normal!");
        return n ? NewNormal(Normal3Utils::Normalize(N(n))) : nullptr;
      }

      PyObject* NormalizeThis(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Normalize must be called on two normals!");
        if (!n)
          return nullptr;
        Normal3Utils::NormalizeThis(N(n));
        Py_RETURN_NONE;
      }

      PyMethodDef g_functions[] = {
        {"Construct", Construct, METH_VARARGS, "Construct().  Default constructs a PyNormal3."},
        {"SetXYZ", SetXYZ, METH_VARARGS, "SetXYZ( nor, x, y, z ).  Sets {x,y,z} of PyNormal3."},
        {"FromVec", FromVec, METH_VARARGS, "FromVector( vec ).  Constructs a PyNormal3 from a PyVector3."},
        {"DotVN", DotVN, METH_VARARGS, "Dot( v, n ).  Dots a PyVec3 against a normal together."},
        {"DotNV", DotNV, METH_VARARGS, "Dot( n, v ).  Dots a PyNormal3 with a PyVec3."},
        {"Dot", Dot, METH_VARARGS, "Dot( n1, n2 ).  Dots two PyNormal3s together."},
        {"Magnitude", Magnitude, METH_VARARGS, "Magnitude().  Returns the magnitude of a PyNormal3."},
        {"MagnitudeSquared", MagnitudeSquared, METH_VARARGS,
         "MagnitudeSquared().  Return the magnitude squared of a PyNormal3."},
        {"Normalize", Normalize, METH_VARARGS, "Normalize().  Returns a normalized PyNormal3."},
        {"NormalizeThis", NormalizeThis, METH_VARARGS, "NormalizeThis( n ).  Normalizes a PyNormal3 in place."},
        {nullptr, nullptr, 0, nullptr},
      };

      PyModuleDef g_moduleDef = {
        PyModuleDef_HEAD_INIT, "n3u", "Module containing Normal3 functionality.", -1, g_functions,
        nullptr, nullptr, nullptr, nullptr,
      };
    }

    PyTypeObject PyNormal3Type = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "GlimmerfenMath.PyNormal3";
      type.tp_basicsize = sizeof(PyNormal3Object);
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen 3D math normal";
      type.tp_members = g_members;
      type.tp_as_number = &g_number;
      type.tp_init = Normal3Init;
      return type;
    }();

    PyObject* PyNormal_FromNormal(const Normal3& n) { return NewNormal(n); }

    Normal3* PyNormal_AsNormal(PyObject* object)
    {
      if (!IsPyNormal3(object))
      {
        GF_ERROR("Glimmerfen::Python::PyNormal_AsNormal", "Expected PyNormal3!");
        return nullptr;
      }
      return &N(object);
    }

    PyObject* CreateNormal3Module()
    {
      PyObject* module = PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
      if (!module)
      {
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Python::CreateNormal3Module", "Failed to create math module");
        return nullptr;
      }
      PythonPrivate::ReadyType(module, "PyNormal3", &PyNormal3Type);
      return module;
    }
  }
}
