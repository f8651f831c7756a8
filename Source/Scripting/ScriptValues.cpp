/*
 * Converts values in both directions between reflected variants and Python objects, and calls
 * Python callables on the engine's behalf. VariantToPyObject chooses by the kind of the type and
 * gives a new reference; PyObjectToVariant chooses by Python type and gives a variant that either
 * owns its value or points at something that lives elsewhere. PyCall joins the two: it converts
 * the arguments, makes the call, and converts the result while the Python object is still held.
 * That ownership difference decides which results PyCall has to copy.
 */
#include "Scripting/ScriptValues.h"

#include <cmath>

#include "Core/ObjectHandle.h"
#include "Math/AABB.h"
#include "Math/Normal3.h"
#include "Math/Vector3.h"
#include "Meta/MetaFunction.h"
#include "Meta/NumberCasts.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyScriptComponentInstance.h"
#include "Scripting/PyVectorTypes.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptObjectTypes.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      constexpr const char* kToPython = "Glimmerfen::Python::VariantToPyObject";

      // Callers of the conversions release what they get, so an object that already exists needs
      // one more reference. Null becomes None.
      PyObject* NewOwnedReference(PyObject* object)
      {
        if (!object)
          Py_RETURN_NONE;
        Py_INCREF(object);
        return object;
      }

      // Copies the value to the heap and lets the variant own it, for values that have no storage
      // outliving the conversion.
      template <typename T>
      Variant OwnedValue(const T& value)
      {
        return Variant(GF_NEW(T)(value), MetaType<T>::Get(), true);
      }
    }

    HashString UnicodeToString(PyObject* object)
    {
      if (!object || !PyUnicode_CheckExact(object))
      {
        GF_ERROR("Glimmerfen::Python::UnicodeToString", "Expected a string");
        return HashString("");
      }
      Py_ssize_t length = 0;
      const char* text = PyUnicode_AsUTF8AndSize(object, &length);
      if (!text)
      {
        // Lone surrogates have no UTF-8 form.
        PyErr_Clear();
        GF_ERROR("Glimmerfen::Python::UnicodeToString", "Expected a string");
        return HashString("");
      }
      return HashString(text);
    }

    PyObject* StringToUnicode(const char* text, int length)
    {
      if (!text)
        return PyUnicode_FromStringAndSize("", 0);
      // With "replace" each undecodable sequence becomes U+FFFD, so bad bytes from the engine
      // cannot make the conversion fail with a UnicodeDecodeError.
      return PyUnicode_DecodeUTF8(text, length, "replace");
    }

    PyObject* PyHandle_FromHandle(const VariantRef& value)
    {
      MetaData* meta = value.GetMeta();
      if (!meta || !value.GetData())
        Py_RETURN_NONE;
      // A type with a handle target means that the value is itself an ObjectHandle. Its slot
      // handle is taken over and paired with the target type, since a handle to the ObjectHandle
      // variable would designate the wrong thing.
      if (meta->GetHandleTarget())
        return NewHandle(static_cast<const ObjectHandle*>(value.GetData())->GetSlotHandle(), meta->GetHandleTarget());
      return NewHandle(meta->InstanceToHandle(value.GetData()), meta);
    }

    std::pair<uint64_t, MetaData*> PyHandle_ToHandle(PyObject* object)
    {
      if (!IsHandle(object))
      {
        GF_ERROR("Glimmerfen::Python::PyHandle_ToHandle", "Expected a handle");
        return {Meta::kInvalidHandle, nullptr};
      }
      auto* handle = reinterpret_cast<PyHandleObject*>(object);
      // The pair is only read out, not resolved, so the instance it designates may already be
      // gone.
      return {handle->handle, handle->meta};
    }

    void Event_ToEvent(PyObject* object, ScriptEvent& event)
    {
      if (!IsEvent(object))
      {
        GF_ERROR("Glimmerfen::Python::Event_ToEvent", "Expected an event");
        return;
      }
      event.SetPyEvent(object);
    }

    PyObject* VariantToPyObject(const VariantRef& value)
    {
      MetaData* meta = value.GetMeta();
      if (!meta || meta == GetMeta<void>())
        Py_RETURN_NONE;
      const void* data = value.GetData();
      switch (meta->GetKind())
      {
        case KindIntegral:
          if (!data)
            Py_RETURN_NONE;
          // A reflected bool stays a bool for scripts (True == 1 all the same).
          if (meta == GetMeta<bool>())
            return PyBool_FromLong(*static_cast<const bool*>(data) ? 1 : 0);
          // The number travels as a double, which holds every 32-bit integer exactly.
          return PyLong_FromLong(static_cast<long>(Meta::TruncateToInt32(value.NumberConvert<double>())));
        case KindFloating:
          if (!data)
            Py_RETURN_NONE;
          return PyFloat_FromDouble(value.NumberConvert<double>());
        case KindBool:
          GF_ERROR(kToPython, "Not supported yet");
          if (!data)
            Py_RETURN_NONE;
          return PyLong_FromLong(*static_cast<const bool*>(data) ? 1 : 0);
        case KindString:
        {
          if (!data)
            Py_RETURN_NONE;
          HashString text = value.GetValue<HashString>();
          return StringToUnicode(text.GetCString(), text.GetLength());
        }
        case KindVector3:
          if (!data)
            Py_RETURN_NONE;
          return PyVec_FromVector(*static_cast<const Vector3*>(data));
        case KindNormal3:
        case KindRay3:
        case KindUnsupported:
          GF_ERROR(kToPython, "Not supported yet");
          // Null is returned here without a Python exception being set, so a caller must test the
          // pointer and not rely on PyErr_Occurred. PyCall passes None in such a case.
          return nullptr;
        case KindAABB:
        {
          GF_ERROR(kToPython, "Not supported yet");
          if (!data)
            Py_RETURN_NONE;
          // Only the lower corner crosses over: a box from (1, 2, 3) to (4, 5, 6) arrives as the
          // vector (1, 2, 3).
          const Point3& corner = static_cast<const AABB*>(data)->min;
          return PyVec_FromVector(Vector3(corner.x, corner.y, corner.z));
        }
        case KindHandle:
          return PyHandle_FromHandle(value);
        case KindPyObject:
          // For this kind the data pointer is the Python object itself, not a pointer to a
          // variable holding it.
          return NewOwnedReference(static_cast<PyObject*>(const_cast<void*>(data)));
        case KindScriptEvent:
          if (!data)
            Py_RETURN_NONE;
          // The script gets back the very event object that was stored, so attributes set on it
          // earlier are still there.
          return NewOwnedReference(static_cast<const ScriptEvent*>(data)->GetPyEvent());
        case KindScriptComponent:
          if (!data)
            Py_RETURN_NONE;
          return NewOwnedReference(ScriptComponentInstance(const_cast<void*>(data)));
      }
      GF_ERROR(kToPython, "{%s} type can not go to python.", meta->GetName());
      return nullptr;
    }

    // The built-in types are matched exactly, so an instance of a str, int or float subclass is
    // not converted as one. None matches nothing and gives false with no exception pending.
    bool PyObjectToVariant(PyObject* object, Variant& out)
    {
      if (!object)
        return false;
      if (PyUnicode_CheckExact(object))
      {
        out = OwnedValue(UnicodeToString(object));
        return true;
      }
      if (PyBool_Check(object))
      {
        out = OwnedValue(object == Py_True);
        return true;
      }
      if (PyLong_CheckExact(object))
      {
        int overflow = 0;
        long long number = PyLong_AsLongLongAndOverflow(object, &overflow);
        // Both tests are needed: 2**70 sets the overflow flag and yields -1, which would pass the
        // range test alone. 2147483647 is accepted and 2147483648 is refused.
        if (overflow != 0 || number < INT32_MIN || number > INT32_MAX)
        {
          // "long" is 32 bits, as on the engine's first platform.
          PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to a 32-bit engine integer");
          return false;
        }
        // OwnedValue is not used because it would type the number as int32_t; the variant has to
        // carry the ReflectedLong type instead.
        out = Variant(GF_NEW(int32_t)(static_cast<int32_t>(number)), MetaType<Meta::ReflectedLong>::Get(), true);
        return true;
      }
      if (PyFloat_CheckExact(object))
      {
        out = OwnedValue(PyFloat_AS_DOUBLE(object));
        return true;
      }
      if (IsPyVec3(object))
      {
        // The variant points into the Python object and does not own the vector, so it is valid
        // only while that object lives. PyCall copies it for this reason.
        out = Variant(&reinterpret_cast<PyVec3Object*>(object)->value, GetMeta<Vector3>(), false);
        return true;
      }
      if (IsPyNormal3(object))
      {
        GF_WARNING("Glimmerfen::Python::PyObjectToVariant", "not implemented yet.");
        out = Variant(&reinterpret_cast<PyNormal3Object*>(object)->value, GetMeta<Normal3>(), false);
        return true;
      }
      if (IsHandle(object))
      {
        auto [handle, meta] = PyHandle_ToHandle(object);
        // A stale handle still counts as converted: the variant has its type but null data, so
        // receivers must check the data before use.
        out = Variant(ResolveQuietly(handle, meta), meta, false);
        return true;
      }
      if (IsScriptFunction(object))
      {
        auto* function = reinterpret_cast<ScriptFunctionObject*>(object);
        out = Variant(const_cast<MetaFunction*>(function->function), GetMeta<MetaFunction>(), false);
        return true;
      }
      if (IsEvent(object))
      {
        ScriptEvent* event = GF_NEW(ScriptEvent)();
        Event_ToEvent(object, *event);
        out = Variant(event, GetMeta<ScriptEvent>(), true);
        return true;
      }
      // This test comes last because a Function can be called too; it has to leave as its
      // MetaFunction above before the general case sees it.
      if (PyCallable_Check(object))
      {
        // Other callables travel as the Python object itself; PyCall takes them that way.
        out = Variant(object, GetMeta<PyObjectWrapper>(), false);
        return true;
      }
      return false;
    }

    Variant& PyCall(Variant& out, void* /*context*/, const VariantRef* args, int count)
    {
      // Cleared first, so that every early return below leaves an empty result and not the value
      // of a previous call.
      out = Variant();
      if (count < 1 || !args)
      {
        GF_ERROR("Glimmerfen::Python::PyCall", "Python calls will have at least one argument (self)");
        return out;
      }
      PyObject* callable = static_cast<PyObject*>(args[0].GetData());
      if (!callable)
        return out;
      // Handlers are called once per event: the arguments go on the stack (vectorcall), not
      // into a tuple of their own. Bound functions take at most a handful.
      constexpr int kMaxArgs = 8;
      // The count includes the callable: 9 values mean 8 arguments and pass, 10 are refused before
      // anything is converted.
      if (count - 1 > kMaxArgs)
      {
        GF_ERROR("Glimmerfen::Python::PyCall", "Python calls take at most %d arguments, %d given.", kMaxArgs, count - 1);
        return out;
      }
      // The PyRefs own the converted arguments until the function returns, while the plain array
      // holds the same pointers in the layout vectorcall expects.
      PyRef items[kMaxArgs];
      PyObject* stack[kMaxArgs];
      for (int i = 1; i < count; ++i)
      {
        PyObject* item = VariantToPyObject(args[i]);
        if (!item)
        {
          // An argument that cannot be converted becomes None, so the ones after it keep their
          // positions. The error is cleared because a call must not start with an exception
          // pending.
          PyErr_Clear();
          item = Py_NewRef(Py_None);
        }
        items[i - 1] = PyRef(item);
        stack[i - 1] = item;
      }
      PyRef result(PyObject_Vectorcall(callable, stack, static_cast<size_t>(count - 1), nullptr));
      if (!result)
      {
        ReportPythonError();
        return out;
      }
      if (result.Get() == Py_None)
        return out;
      Variant converted;
      if (PyObjectToVariant(result.Get(), converted))
      {
        // The result object is released below: a value that points into it is copied, and the
        // Python object itself is not kept.
        MetaData* meta = converted.GetMeta();
        // Anything else that passes the last branch points at engine data, such as a handle's
        // instance or a MetaFunction, and does not depend on the result object.
        if (converted.IsOwner())
          out = converted;
        else if ((meta == GetMeta<Vector3>() || meta == GetMeta<Normal3>()) && converted.GetData())
          out = Variant(meta->NewCopy(converted.GetData()), meta, true);
        else if (meta != GetMeta<PyObjectWrapper>())
          out = converted;
      }
      // A handler returning 2**40 leaves an OverflowError here. It is dropped and the result stays
      // empty.
      PyErr_Clear();
      return out;
    }

    const MetaFunction& PyCallFunction()
    {
      // Built once on the first call, so the reference stays valid for the rest of the program.
      // The signature lists no arguments, as the real number reaches PyCall in its count.
      static const MetaFunction function = [] {
        MetaFunction f;
        f.m_name = "PyCall";
        f.m_signature.m_return = GetMeta<void>();
        f.m_signature.m_args = nullptr;
        f.m_signature.m_argCount = 0;
        f.m_wrapper = &PyCall;
        return f;
      }();
      return function;
    }
  }
}
