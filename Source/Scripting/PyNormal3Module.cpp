// The "n3u" module and its normal type.
#include "Scripting/PyRef.h"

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
      constexpr VectorTypeErrors kTypeErrors = {"Parameter of normal add wasn't a normal!",
                                                "Parameter of normal sub wasn't a normal!", "rhs must be a float!"};
      using Arithmetic = PyVectorArithmetic<PyNormal3Object, PyNormal3Type, kTypeErrors>;
      constexpr const char* kModule = "Glimmerfen::Python::Normal3Module";

      PyObject* NewNormal(const Normal3& n) { return Arithmetic::New(n); }

      // Needs exactly three numbers and ignores keywords. PyArg_ParseTuple sets the exception that
      // goes with -1, so PyNormal3() without arguments fails; Construct is the way to a default
      // value.
      int Normal3Init(PyObject* self, PyObject* args, PyObject* /*kwargs*/)
      {
        return GuardedEntry(-1, [&]() {
          float x, y, z;
          if (!PyArg_ParseTuple(args, "fff", &x, &y, &z))
            return -1;
          // Assigned after parsing has succeeded, so calling __init__ again with bad arguments
          // leaves the existing values alone.
          NormalOf(self) = Normal3(x, y, z);
          return 0;
        });
      }

      // The type object keeps a pointer to this table, so it has to live as long as the type does.
      PyNumberMethods g_number = Arithmetic::NumberMethods();

      // The "n3u" functions check their argument counts, report a wrong one and fail the call.
      bool CheckCount(PyObject* args, Py_ssize_t expected, const char* format)
      {
        // GET_SIZE does no type check; args is a tuple because the functions in the table below
        // are registered as METH_VARARGS.
        Py_ssize_t received = PyTuple_GET_SIZE(args);
        if (received == expected)
          return true;
        // The format must hold a single %d, which is why the count is narrowed to int. Dot with
        // three arguments reports two expected and {3} received.
        ReportTypeError(kModule, format, static_cast<int>(received));
        return false;
      }
      constexpr const char* kOneArg = "Expected one arg, recieved {%d}.";
      constexpr const char* kTwoArgs = "Expected two args, recieved {%d}.";
      constexpr const char* kFourArgs = "Expected four args, recieved {%d}.";

      // Arguments are ignored, so Construct(1, 2) also gives a default normal.
      PyObject* Construct(PyObject*, PyObject*) { return NewNormal(Normal3()); }

      PyObject* SetXYZ(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 4, kFourArgs))
          return nullptr;
        // A borrowed reference: args keeps the normal alive for the whole call, so nothing is
        // released here.
        PyObject* normal = PyTuple_GET_ITEM(args, 0);
        if (!IsPyNormal3(normal))
          return ReportTypeError(kModule, "A PyNormal3 is required!");
        // The numbers are gathered in a local array first, so a bad z leaves the normal untouched
        // instead of half written. Reading starts at index 1 to skip the normal itself.
        float xyz[3];
        if (!ReadNumbers(args, 1, xyz, 3))
          return ReportTypeError(kModule, "SetXYZ( nor, x, y, z ) takes three numbers.");
        NormalOf(normal).x = xyz[0];
        NormalOf(normal).y = xyz[1];
        NormalOf(normal).z = xyz[2];
        Py_RETURN_NONE;
      }

      PyObject* FromVec(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 1, kOneArg))
          return nullptr;
        PyObject* vec = PyTuple_GET_ITEM(args, 0);
        if (!IsPyVec3(vec))
          return ReportTypeError(kModule, "PyNormal3 and a PyVector3 are required!");
        return GuardedEntry<PyObject*>(nullptr, [&]() { return NewNormal(Normal3(VectorOf(vec))); });
      }

      PyObject* DotVN(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        PyObject* v = PyTuple_GET_ITEM(args, 0);
        PyObject* n = PyTuple_GET_ITEM(args, 1);
        if (!IsPyVec3(v) || !IsPyNormal3(n))
          return ReportTypeError(kModule, "DotVN must be called on a vector and a normal!");
        // The normal goes first whatever the script's argument order, so DotVN(v, n) and DotNV(n,
        // v) make the same call and give the same result.
        return PyFloat_FromDouble(Normal3Utils::Dot(NormalOf(n), VectorOf(v)));
      }

      PyObject* DotNV(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        // The type check below is positional: passing the vector first is a TypeError here, not a
        // silent swap.
        PyObject* n = PyTuple_GET_ITEM(args, 0);
        PyObject* v = PyTuple_GET_ITEM(args, 1);
        if (!IsPyNormal3(n) || !IsPyVec3(v))
          return ReportTypeError(kModule, "Dot must be called on a normal and a vector!");
        return PyFloat_FromDouble(Normal3Utils::Dot(NormalOf(n), VectorOf(v)));
      }

      PyObject* Dot(PyObject*, PyObject* args)
      {
        if (!CheckCount(args, 2, kTwoArgs))
          return nullptr;
        PyObject* a = PyTuple_GET_ITEM(args, 0);
        PyObject* b = PyTuple_GET_ITEM(args, 1);
        // A PyVec3 in either place is refused; mixed pairs go through DotVN or DotNV.
        if (!IsPyNormal3(a) || !IsPyNormal3(b))
          return ReportTypeError(kModule, "Dot must be called on two normals!");
        return PyFloat_FromDouble(Normal3Utils::Dot(NormalOf(a), NormalOf(b)));
      }

      // Shared argument check for the functions taking a single normal. The result is borrowed
      // from args, so callers must not release it; null means an exception is already set and the
      // caller just returns null.
      PyObject* OneNormal(PyObject* args, const char* message)
      {
        if (!CheckCount(args, 1, kOneArg))
          return nullptr;
        PyObject* n = PyTuple_GET_ITEM(args, 0);
        // The message is passed through "%s" so that a percent sign in it is not read as a format
        // directive.
        if (!IsPyNormal3(n))
          return ReportTypeError(kModule, "%s", message);
        return n;
      }

      // The texts are the engine's own, kept as scripts have always seen them.
      PyObject* Magnitude(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Cross must be called on a normal!");
        return n ? PyFloat_FromDouble(Normal3Utils::Magnitude(NormalOf(n))) : nullptr;
      }

      PyObject* MagnitudeSquared(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "n3u.Magnitude() must be called on a normal!");
        return n ? PyFloat_FromDouble(Normal3Utils::MagnitudeSquared(NormalOf(n))) : nullptr;
      }

      PyObject* Normalize(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Normalize must be called on a normal!");
        // The result is a new object, unlike NormalizeThis, which writes into its argument.
        return n ? NewNormal(Normal3Utils::Normalize(NormalOf(n))) : nullptr;
      }

      PyObject* NormalizeThis(PyObject*, PyObject* args)
      {
        PyObject* n = OneNormal(args, "Normalize must be called on two normals!");
        if (!n)
          return nullptr;
        // This changes the object itself, so every script variable bound to the same normal sees
        // the new values. The call returns None, so its result cannot be used as the normal.
        Normal3Utils::NormalizeThis(NormalOf(n));
        Py_RETURN_NONE;
      }

      // The interpreter reads entries until the null name, so new functions go before the last
      // row. The names here are what scripts call, and renaming one breaks them.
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

      // The -1 tells the interpreter that the module keeps its state in globals, so it has no
      // per-module memory and does not support sub-interpreters.
      PyModuleDef g_moduleDef = {
        PyModuleDef_HEAD_INIT, "n3u", "Module containing Normal3 functionality.", -1, g_functions,
        nullptr, nullptr, nullptr, nullptr,
      };
    }

    // The type cannot be used until CreateNormal3Module has passed it to ReadyType, which also
    // fills in tp_new. No tp_str or tp_repr is set, so printing a normal shows the interpreter's
    // default text instead of its components.
    PyTypeObject PyNormal3Type = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "GlimmerfenMath.PyNormal3";
      // The size must be that of the whole object struct, since the interpreter allocates
      // instances from it.
      type.tp_basicsize = sizeof(PyNormal3Object);
      // Without Py_TPFLAGS_BASETYPE scripts cannot derive classes from this type.
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen 3D math normal";
      type.tp_members = Arithmetic::Members();
      type.tp_as_number = &g_number;
      type.tp_init = Normal3Init;
      return type;
    }();

    PyObject* PyNormal_FromNormal(const Normal3& n) { return NewNormal(n); }

    // The pointer leads into the Python object, so it is valid only while the caller keeps that
    // object alive, and writes through it are visible to scripts.
    Normal3* PyNormal_AsNormal(PyObject* object)
    {
      if (!IsPyNormal3(object))
      {
        GF_ERROR("Glimmerfen::Python::PyNormal_AsNormal", "Expected PyNormal3!");
        return nullptr;
      }
      return &NormalOf(object);
    }

    PyObject* CreateNormal3Module()
    {
      PyObject* module = PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
      if (!module)
      {
        // The failure is told through the engine's error report and the null result, so the Python
        // exception must not stay pending and surface in an unrelated call.
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Python::CreateNormal3Module", "Failed to create math module");
        return nullptr;
      }
      // ReadyType reports its own failures and returns nothing, so the module may come back
      // without PyNormal3 in it.
      PythonPrivate::ReadyType(module, "PyNormal3", &PyNormal3Type);
      return module;
    }
  }
}
