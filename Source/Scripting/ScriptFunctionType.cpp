/*
 * Makes engine functions callable from Python. A function object pairs borrowed metadata with an
 * object handle instead of a pointer, and a call resolves that handle, converts the arguments,
 * invokes the function and converts its result back. A wrong argument count or a vanished object
 * yields None, while an argument that cannot be converted raises TypeError.
 */
#include "Scripting/ScriptObjectTypes.h"

#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"
#include "Scripting/PyReadyType.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      constexpr const char* kInvoke = "Glimmerfen::Python::InvokeFunction";

      PyObject* FunctionNew(PyTypeObject* type, PyObject*, PyObject*)
      {
        PyObject* self = type->tp_alloc(type, 0);
        if (self)
        {
          auto* f = reinterpret_cast<ScriptFunctionObject*>(self);
          f->handle = Meta::kInvalidHandle;
          f->meta = nullptr;
          // An object made by a script has no function, and calling it gives None.
          f->function = nullptr;
        }
        return self;
      }
    }

    PyTypeObject ScriptFunctionType = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "GlimmerfenMath.Function";
      type.tp_basicsize = sizeof(ScriptFunctionObject);
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen Function Object";
      type.tp_new = FunctionNew;
      type.tp_call = InvokeFunction;
      return type;
    }();

    // The metadata and the function record are borrowed and must outlive the returned object. Null
    // means the allocation failed.
    PyObject* NewFunction(uint64_t handle, MetaData* meta, const MetaFunction* function)
    {
      PyObject* self = FunctionNew(&ScriptFunctionType, nullptr, nullptr);
      if (self)
      {
        auto* f = reinterpret_cast<ScriptFunctionObject*>(self);
        f->handle = handle;
        f->meta = meta;
        f->function = function;
      }
      return self;
    }

    PyObject* InvokeFunction(PyObject* self, PyObject* args, PyObject* /*kwargs*/)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        auto* f = reinterpret_cast<ScriptFunctionObject*>(self);
        const MetaFunction* function = f->function;
        if (!function)
          Py_RETURN_NONE;
        // Keyword arguments are not counted or passed on: calling a two-parameter function as f(1,
        // b=2) counts as 1 received, 2 expected.
        const int received = static_cast<int>(PyTuple_GET_SIZE(args));
        const int expected = function->m_signature.m_argCount;
        if (received != expected)
        {
          GF_ERROR(kInvoke, "Function {%s} called with invalid number of args. %d received, %d expected.",
                   function->m_name, received, expected);
          Py_RETURN_NONE;
        }
        void* instance = nullptr;
        // Without a type there is no object to find, and the function is invoked with a null
        // instance. With one, the handle is resolved anew at each call, since the object may have
        // died since the function was read.
        if (f->meta)
        {
          instance = ResolveQuietly(f->handle, f->meta);
          if (!instance)
            Py_RETURN_NONE;
        }
        constexpr int kMaxArgs = 5;
        // Must come before the loop, which would otherwise write past the two fixed arrays.
        if (received > kMaxArgs)
          Py_RETURN_NONE;
        Variant values[kMaxArgs];
        VariantRef refs[kMaxArgs];
        for (int i = 0; i < received; ++i)
        {
          MetaData* parameter = function->m_signature.m_args ? function->m_signature.m_args[i] : nullptr;
          const char* parameterName = parameter ? parameter->GetName() : "unknown";
          bool converted = PyObjectToVariant(PyTuple_GET_ITEM(args, i), values[i]);
          // A handle argument whose object is gone carries no data: only a handle parameter
          // can take that, every other one would be followed.
          bool takesEmpty = parameter && parameter->GetHandleTarget();
          if (!converted || (values[i].IsEmpty() && !takesEmpty))
          {
            PyErr_Clear();
            return SetPythonError(PyExc_TypeError, "Couldn't convert argument {%d}. Expected type: {%s}.", i,
                                  parameterName);
          }
          // The references are built from the converted values, which therefore stay in scope
          // until Invoke has returned.
          refs[i] = VariantRef(static_cast<const Variant&>(values[i]));
        }
        Variant result;
        function->Invoke(result, instance, refs, received);
        PyObject* value = VariantToPyObject(VariantRef(static_cast<const Variant&>(result)));
        // Python treats null without an exception as an internal error, so a result with no Python
        // form becomes None.
        if (!value && !PyErr_Occurred())
          Py_RETURN_NONE;
        return value;
      });
    }
  }
}
