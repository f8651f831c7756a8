// The "v3u" module and its vector type.
#include "Scripting/PyRef.h"

#include <cstdio>

#include "Math/Matrix4.h"
#include "Scripting/PyNumberArgs.h"
#include "Scripting/PyReadyType.h"
#include "Scripting/PyVectorArithmetic.h"
#include "Scripting/PyVectorTypes.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      constexpr VectorTypeErrors kTypeErrors = {"Parameter of vector add wasn't a vector!",
                                                "Parameter of vector sub wasn't a vector!", "rhs must be a float!"};
      using Arithmetic = PyVectorArithmetic<PyVec3Object, PyVec3Type, kTypeErrors>;

      PyObject* NewVector(const Vector3& v) { return Arithmetic::New(v); }

      int Vec3Init(PyObject* self, PyObject* args, PyObject* /*kwargs*/)
      {
        return GuardedEntry(-1, [&]() {
          float x, y, z;
          // Keywords are ignored and exactly three numbers are required; on failure the parser has
          // set the exception that -1 announces, and the vector keeps its values.
          if (!PyArg_ParseTuple(args, "fff", &x, &y, &z))
            return -1;
          VectorOf(self) = Vector3(x, y, z);
          return 0;
        });
      }

      PyObject* Vec3Str(PyObject* self)
      {
        // %f prints six decimals, so (1, 2.5, 0) becomes [1.000000,2.500000,0.000000]. Very large
        // components can need more than the buffer holds; snprintf then cuts the text but still
        // terminates it.
        char text[128];
        const Vector3& v = VectorOf(self);
        std::snprintf(text, sizeof(text), "[%f,%f,%f]", v.x, v.y, v.z);
        return PyUnicode_FromString(text);
      }

      // PyVec3Type points at this table, so it must not be a temporary or a local.
      PyNumberMethods g_vec3Number = Arithmetic::NumberMethods();

      // Module functions. Type failures raise TypeError and report the same text.
      constexpr const char* kModule = "Glimmerfen::Python::Vector3Module";

      // PyTuple_GET_ITEM does no bounds check, so a missing argument becomes null here instead of
      // a read past the tuple. The result is borrowed. Surplus arguments go unnoticed, as callers
      // look only at the positions they need.
      PyObject* ArgOrNull(PyObject* args, Py_ssize_t index)
      {
        return PyTuple_GET_SIZE(args) > index ? PyTuple_GET_ITEM(args, index) : nullptr;
      }

      // Arguments are accepted and ignored.
      PyObject* Construct(PyObject*, PyObject*) { return NewVector(Vector3()); }

      PyObject* ConstructXYZ(PyObject*, PyObject* args)
      {
        return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
          float xyz[3];
          // Ints and bools count as numbers, so ConstructXYZ(1, 2.5, True) gives (1, 2.5, 1),
          // while a string is refused. The tuple may be longer than three; the rest is ignored.
          if (!ReadNumbers(args, 0, xyz, 3))
            return ReportTypeError(kModule, "ConstructXYZ( x, y, z ) takes three numbers.");
          return NewVector(Vector3(xyz[0], xyz[1], xyz[2]));
        });
      }

      PyObject* SetXYZ(PyObject*, PyObject* args)
      {
        PyObject* vec = ArgOrNull(args, 0);
        if (!IsPyVec3(vec))
          return ReportTypeError(kModule, "A PyVec3 is required!");
        float xyz[3];
        // Reading starts after the vector: SetXYZ(v, 1, 2) has three arguments where 1 + 3 are
        // needed, so it fails. The vector is written after all three numbers are read, so a
        // failure leaves it unchanged.
        if (!ReadNumbers(args, 1, xyz, 3))
          return ReportTypeError(kModule, "SetXYZ( vec, x, y, z ) takes three numbers.");
        Vector3Utils::SetXYZ(VectorOf(vec), xyz[0], xyz[1], xyz[2]);
        Py_RETURN_NONE;
      }

      PyObject* Dot(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        PyObject* b = ArgOrNull(args, 1);
        if (!IsPyVec3(a) || !IsPyVec3(b))
          return ReportTypeError(kModule, "Dot must be called on two vectors!");
        return PyFloat_FromDouble(Vector3Utils::Dot(VectorOf(a), VectorOf(b)));
      }

      PyObject* Cross(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        PyObject* b = ArgOrNull(args, 1);
        if (!IsPyVec3(a) || !IsPyVec3(b))
          return ReportTypeError(kModule, "Cross must be called on two vectors!");
        // Argument order matters, since swapping the vectors negates a cross product.
        return NewVector(Vector3Utils::Cross(VectorOf(a), VectorOf(b)));
      }

      // The texts of the next four are the engine's own, kept as scripts have always seen them.
      PyObject* Magnitude(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        if (!IsPyVec3(a))
          return ReportTypeError(kModule, "Cross must be called on two vectors!");
        return PyFloat_FromDouble(Vector3Utils::Magnitude(VectorOf(a)));
      }

      PyObject* MagnitudeSquared(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        if (!IsPyVec3(a))
          return ReportTypeError(kModule, "Cross must be called on two vectors!");
        return PyFloat_FromDouble(Vector3Utils::MagnitudeSquared(VectorOf(a)));
      }

      PyObject* Normalize(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        if (!IsPyVec3(a))
          return ReportTypeError(kModule, "Normalize must be called on two vectors!");
        // Gives back a new PyVec3; NormalizeThis is the variant that writes into its argument.
        return NewVector(Vector3Utils::Normalize(VectorOf(a)));
      }

      PyObject* NormalizeThis(PyObject*, PyObject* args)
      {
        PyObject* a = ArgOrNull(args, 0);
        if (!IsPyVec3(a))
          return ReportTypeError(kModule, "Normalize must be called on two vectors!");
        // Variables sharing this vector all see the change, and the script gets None back, not the
        // vector.
        Vector3Utils::NormalizeThis(VectorOf(a));
        Py_RETURN_NONE;
      }

      PyObject* Rotate(PyObject*, PyObject* args)
      {
        PyObject* vec = nullptr;
        float x, y, z;
        // "O!" checks the vector's type against PyVec3Type, and the parser sets its own exception
        // text, so a failure here is not reported through ReportTypeError. The reference in vec is
        // borrowed from args.
        if (!PyArg_ParseTuple(args, "O!fff", &PyVec3Type, &vec, &x, &y, &z))
          return nullptr;
        // The rotated direction is returned as a new PyVec3, so a script has to use the return
        // value.
        return NewVector(Matrix4::TransformDirection(Matrix4::FromEuler(x, y, z), VectorOf(vec)));
      }

      PyObject* Lerp(PyObject*, PyObject* args)
      {
        return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
          Vector3* from = PyVec_AsVector(ArgOrNull(args, 0));
          // The second vector is looked at only when the first is valid, so two bad arguments give
          // one report, not two.
          Vector3* to = from ? PyVec_AsVector(ArgOrNull(args, 1)) : nullptr;
          float t;
          // PyVec_AsVector reports to the engine but hands back just a null pointer, so the
          // exception the script sees has to be set here.
          if (!from || !to)
            return SetPythonError(PyExc_TypeError, "Expected PyVec3!");
          // A missing third argument arrives as null, which ReadNumber refuses, so Lerp(a, b) ends
          // in this TypeError.
          if (!ReadNumber(ArgOrNull(args, 2), t))
            return ReportTypeError(kModule, "Lerp( vec, target, normalizedPercent ) takes a number.");
          // The fraction is not clamped: from 2 to 10, t = 0.25 gives 2 + 8 * 0.25 = 4, and t =
          // 1.5 runs past the target to 14.
          return NewVector(*from + (*to - *from) * t);
        });
      }

      // The null row ends the table for the interpreter, so additions go above it. The strings are
      // the help text scripts see.
      PyMethodDef g_functions[] = {
        {"Construct", Construct, METH_VARARGS, "Construct().  Default constructs a PyVec3."},
        {"ConstructXYZ", ConstructXYZ, METH_VARARGS, "ConstructXYZ( x, y, z ).  Constructs a PyVec3."},
        {"SetXYZ", SetXYZ, METH_VARARGS, "SetXYZ( vec, x, y, z ).  Sets the {x,y,z} components of a PyVec3"},
        {"Dot", Dot, METH_VARARGS, "Dot( v1, v2 ).  Dots two PyVec3s together."},
        {"Cross", Cross, METH_VARARGS, "Cross( v1, v2 ).  Crosses two PyVec3s together."},
        {"Magnitude", Magnitude, METH_VARARGS, "Magnitude().  Returns the magnitude of a PyVec3."},
        {"MagnitudeSquared", MagnitudeSquared, METH_VARARGS, "MagnitudeSquared).  Return the magnitude squared of a PyVec3."},
        {"Normalize", Normalize, METH_VARARGS, "Normalize().  Returns a normalized PyVec3."},
        {"NormalizeThis", NormalizeThis, METH_VARARGS, "NormalizeThis( v ).  Normalizes a PyVec3 in place."},
        {"Rotate", Rotate, METH_VARARGS, "Rotate( v ). Rotates a PyVec3 in place."},
        {"Lerp", Lerp, METH_VARARGS,
         "Lerp( vec, target, normalizedPercent ).  Returns a new vec, lerped to target by the specified amount."},
        {nullptr, nullptr, 0, nullptr},
      };

      // The interpreter keeps using this definition after the module is made, so it must be
      // static. The -1 means module state is global, which rules out sub-interpreters.
      PyModuleDef g_moduleDef = {
        PyModuleDef_HEAD_INIT, "v3u", "Module containing Vector3 functionality.", -1, g_functions,
        nullptr, nullptr, nullptr, nullptr,
      };
    }

    // Scripts reach the type as v3u.PyVec3, but its own name, as shown in interpreter messages, is
    // "Vector3". Code that compares type names has to use the latter.
    PyTypeObject PyVec3Type = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "Vector3";
      type.tp_basicsize = sizeof(PyVec3Object);
      // The default flags leave out Py_TPFLAGS_BASETYPE, so a script class cannot inherit from the
      // vector.
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen 3D math vector";
      type.tp_members = Arithmetic::Members();
      type.tp_as_number = &g_vec3Number;
      type.tp_init = Vec3Init;
      type.tp_str = Vec3Str;
      // Containers print their elements with repr, so sharing the function makes a list of vectors
      // show components too.
      type.tp_repr = Vec3Str;
      return type;
    }();

    PyObject* PyVec_FromVector(const Vector3& v) { return NewVector(v); }

    // The result points into the Python object and must not outlive it; changes made through it
    // reach the script's vector. Null is returned for another type, so callers have to test it.
    Vector3* PyVec_AsVector(PyObject* object)
    {
      if (!IsPyVec3(object))
      {
        GF_ERROR("Glimmerfen::Python::PyVec_AsVector", "Expected PyVec3!");
        return nullptr;
      }
      return &VectorOf(object);
    }

    PyObject* CreateVector3Module()
    {
      PyObject* module = PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
      if (!module)
      {
        // Cleared so that the error does not remain pending in the interpreter once the engine has
        // been told.
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Python::CreateVector3Module", "Failed to create math module");
        return nullptr;
      }
      // This is where the type is readied, so the module has to be created before engine code
      // makes PyVec3 objects. A failure is reported inside ReadyType, and the module is returned
      // all the same.
      PythonPrivate::ReadyType(module, "PyVec3", &PyVec3Type);
      return module;
    }
  }
}
