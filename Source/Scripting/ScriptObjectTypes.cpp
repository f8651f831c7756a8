/*
 * Defines the Python objects through which scripts reach the engine: handles to engine objects,
 * callable engine functions, and events that carry free-form attributes. A handle stores an id and
 * a type, not a pointer, so the instance is looked up again on each use and a destroyed object is
 * noticed. Reading an attribute finds the member in the type's metadata and returns its value, the
 * result of its getter, or a function object bound to the same instance. Calling that function
 * object resolves the instance once more, converts the arguments and invokes the engine function.
 * Values cross the border as Variants in both directions.
 */
#include "Scripting/ScriptObjectTypes.h"

#include <cstdio>
#include <string>

#include "Core/Object.h"
#include "Core/ObjectHandle.h"
#include "Meta/MetaFunction.h"
#include "Meta/PropertyHolder.h"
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
      constexpr const char* kGetAttribute = "Glimmerfen::Python::GetAttribute";
      constexpr const char* kSetAttribute = "Glimmerfen::Python::SetAttribute";
      constexpr const char* kInvoke = "Glimmerfen::Python::InvokeFunction";

      // A plain cast with no type check, so use it on a slot's own self or after IsHandle.
      PyHandleObject* AsHandle(PyObject* o) { return reinterpret_cast<PyHandleObject*>(o); }

      // On failure the Python error is already set, so callers just return their slot's error
      // value. The exact check also turns away subclasses of str.
      bool CheckName(PyObject* name)
      {
        if (PyUnicode_CheckExact(name))
          return true;
        std::printf("Wrong type. Expected string.\n");
        PyErr_SetString(PyExc_TypeError, "Wrong type. Expected string.");
        return false;
      }

      bool IsObjectType(const MetaData* meta)
      {
        MetaData* objectMeta = GetMeta<Object>();
        return objectMeta && meta && meta->IsA(objectMeta);
      }

      // An object read through a base type is read through its own type, which has every member
      // the base has and its own besides.
      MetaData* ReadingType(void* instance, MetaData* meta)
      {
        // Types outside the Object family cannot report a type of their own, so the handle's type
        // stands.
        if (!instance || !IsObjectType(meta))
          return meta;
        // ConvertInstanceTo turns the pointer from the handle's type into an Object pointer, which
        // GetMeta is then called on.
        Object* object = static_cast<Object*>(meta->ConvertInstanceTo(instance, GetMeta<Object>()));
        MetaData* own = object ? object->GetMeta() : nullptr;
        // The object's own type is used only if it derives from the handle's type; otherwise
        // members the handle offers could vanish.
        return own && own->IsA(meta) ? own : meta;
      }

      // The object's name for the text of object-like handles.
      std::string ObjectName(void* instance, MetaData* meta)
      {
        // A failed conversion or a name without text gives an empty string, so no std::string is
        // built from a null pointer.
        Object* object = static_cast<Object*>(meta->ConvertInstanceTo(instance, GetMeta<Object>()));
        return object && object->m_name.GetCString() ? object->m_name.GetCString() : "";
      }

      bool IsValidHandle(PyHandleObject* handle) { return ResolveQuietly(handle->handle, handle->meta) != nullptr; }

      // ---- Handle ----

      PyObject* HandleNew(PyTypeObject* type, PyObject*, PyObject*)
      {
        // A handle made by a script starts with no type, so it resolves to nothing and tests false
        // until its fields are filled.
        PyObject* self = type->tp_alloc(type, 0);
        if (self)
        {
          AsHandle(self)->handle = Meta::kInvalidHandle;
          AsHandle(self)->meta = nullptr;
        }
        return self;
      }

      // Two handles are compared by id alone; their types play no part. A handle equals None when
      // its object no longer resolves, which lets scripts test for a destroyed object with `==
      // None`.
      PyObject* HandleRichCompare(PyObject* a, PyObject* b, int op)
      {
        // Ordering has no meaning for handles. NotImplemented leaves Python to try the other
        // operand and then raise TypeError.
        if (op != Py_EQ && op != Py_NE)
          Py_RETURN_NOTIMPLEMENTED;
        bool equal;
        if (IsHandle(a) && IsHandle(b))
          equal = ObjectHandle(AsHandle(a)->handle) == ObjectHandle(AsHandle(b)->handle);
        else if (IsHandle(a) && b == Py_None)
          equal = !GuardedEntry(true, [&] { return IsValidHandle(AsHandle(a)); });
        else if (a == Py_None && IsHandle(b))
          equal = !GuardedEntry(true, [&] { return IsValidHandle(AsHandle(b)); });
        else
          Py_RETURN_NOTIMPLEMENTED;
        // Python does not allow a result to be returned while an error is pending, so one left by
        // the lookup becomes the outcome.
        if (PyErr_Occurred())
          return nullptr;
        // Handles both operators at once: for != on unequal handles, false == false gives True.
        return PyBool_FromLong((op == Py_EQ) == equal ? 1 : 0);
      }

      int HandleBool(PyObject* self)
      {
        // Truth means that the object still exists, so `if handle:` guards a use. The slot reports
        // errors as -1.
        return GuardedEntry(-1, [&] { return IsValidHandle(AsHandle(self)) ? 1 : 0; });
      }

      // Object-like types give just the object's name. Others give the type name and each
      // printable member: a type Foo whose x and y print as 1 and 2 gives "Foo,x:1,y:2".
      std::string HandleText(PyHandleObject* handle)
      {
        MetaData* meta = handle->meta;
        if (!meta)
          return "Invalid Handle";
        void* instance = ResolveQuietly(handle->handle, meta);
        bool objectLike = meta->IsComponent() || meta->IsSubSystem() || meta->IsSpace() ||
                          meta->IsGameObjectComposition() || meta == GetMeta<Object>();
        if (!instance)
          return "Invalid Handle";
        if (objectLike)
          return ObjectName(instance, meta);
        std::string text = meta->GetName();
        if (!meta->HasPropertyHolder())
          return text;
        for (const Meta::DataMemberRecord& member : meta->GetPropertyHolder()->GetDataMembers())
        {
          // Members that cannot be turned into text are left out without a mark.
          if (!member.m_type || !member.m_type->HasStringConverter())
            continue;
          VariantRef value = member.GetValue(instance);
          if (!value.GetData())
            continue;
          // An EL_Exception from here is not caught in the loop. It ends in HandleStr, which
          // replaces the whole text, including the parts already gathered.
          ExceptionModeGuard guard;
          HashString memberText = member.m_type->ToString(value.GetData());
          text += ",";
          text += member.m_name;
          text += ":";
          text += memberText.GetCString() ? memberText.GetCString() : "";
        }
        return text;
      }

      // Serves both str and repr, so an engine error while printing a handle gives text instead of
      // a Python exception.
      PyObject* HandleStr(PyObject* self)
      {
        return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
          std::string text;
          try
          {
            text = HandleText(AsHandle(self));
          }
          catch (const Error::ErrorLogger::EL_Exception&)
          {
            text = "Invalid Handle";
          }
          return StringToUnicode(text.c_str(), static_cast<int>(text.size()));
        });
      }

      // ---- Function ----

      PyObject* FunctionNew(PyTypeObject* type, PyObject*, PyObject*)
      {
        // A function object with no function set can exist; InvokeFunction answers a call on it
        // with None. NewFunction also starts from here and then fills the fields.
        PyObject* self = type->tp_alloc(type, 0);
        if (self)
        {
          auto* f = reinterpret_cast<ScriptFunctionObject*>(self);
          f->handle = Meta::kInvalidHandle;
          f->meta = nullptr;
          f->function = nullptr;
        }
        return self;
      }

      // ---- Event ----

      PyEventObject* AsEvent(PyObject* o) { return reinterpret_cast<PyEventObject*>(o); }

      // Running init again swaps in a fresh dict, so the event loses its attributes. Py_XSETREF
      // stores the new dict before it releases the old one, since that release can run other
      // Python code.
      int EventInit(PyObject* self, PyObject*, PyObject*)
      {
        PyObject* dict = PyDict_New();
        if (!dict)
          return -1;
        Py_XSETREF(AsEvent(self)->dict, dict);
        return 0;
      }

      void EventDealloc(PyObject* self)
      {
        // The dict goes first, because tp_free gives up the memory that holds the pointer to it.
        Py_CLEAR(AsEvent(self)->dict);
        Py_TYPE(self)->tp_free(self);
      }

      // Attributes come from the dict alone, without Python's generic lookup, so even `__class__`
      // is found only if a script stored it.
      PyObject* EventGetAttr(PyObject* self, PyObject* name)
      {
        if (!CheckName(name))
          return nullptr;
        PyObject* dict = AsEvent(self)->dict;
        PyObject* value = dict ? PyDict_GetItemWithError(dict, name) : nullptr;
        // PyDict_GetItemWithError returns a borrowed reference, while the slot must return an
        // owned one.
        if (value)
          return Py_NewRef(value);
        // An error raised by the lookup itself is kept; only a plain miss becomes AttributeError.
        if (!PyErr_Occurred())
          PyErr_Format(PyExc_AttributeError, "Event has no attribute '%U'", name);
        return nullptr;
      }

      int EventSetAttr(PyObject* self, PyObject* name, PyObject* value)
      {
        if (!CheckName(name))
          return -1;
        PyEventObject* event = AsEvent(self);
        // Creates the dict on demand, so an attribute can be set on an event that has none yet.
        if (!event->dict && !(event->dict = PyDict_New()))
          return -1;
        // A null value is how Python asks for `del event.name`; anything else is stored, and the
        // dict takes its own reference.
        if (value)
          return PyDict_SetItem(event->dict, name, value);
        // The dict reports a missing key as KeyError, which is swapped for the AttributeError that
        // attribute access calls for.
        if (PyDict_DelItem(event->dict, name) < 0)
        {
          PyErr_Clear();
          PyErr_Format(PyExc_AttributeError, "Event has no attribute '%U'", name);
          return -1;
        }
        return 0;
      }

      // Joins the text of each (name, value) pair with no separator. A piece longer than 100 bytes
      // is replaced by a fixed note, which keeps large values from flooding the output.
      PyObject* EventStr(PyObject* self)
      {
        std::string text;
        PyObject* dict = AsEvent(self)->dict;
        PyObject* key;
        PyObject* value;
        Py_ssize_t position = 0;
        while (dict && PyDict_Next(dict, &position, &key, &value))
        {
          PyRef pair(PyTuple_Pack(2, key, value));
          std::string piece = pair ? ObjectText(pair.Get()) : std::string();
          text += piece.size() > 100 ? std::string("Too long to print") : piece;
        }
        // A pair that could not be built adds nothing, and its error is dropped here so that it
        // does not surface along with a valid string.
        PyErr_Clear();
        return StringToUnicode(text.c_str(), static_cast<int>(text.size()));
      }
    }

    // Both attribute slots are replaced, so names on a handle mean engine members rather than
    // Python attributes.
    PyTypeObject PyHandleType = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "Glimmerfen.Handle";
      type.tp_basicsize = sizeof(PyHandleObject);
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen object handle";
      type.tp_new = HandleNew;
      type.tp_getattro = GetAttribute;
      type.tp_setattro = SetAttribute;
      type.tp_richcompare = HandleRichCompare;
      type.tp_str = HandleStr;
      type.tp_repr = HandleStr;
      // Static because the type keeps this pointer after the lambda has returned.
      static PyNumberMethods number{};
      number.nb_bool = HandleBool;
      type.tp_as_number = &number;
      return type;
    }();

    // Objects of this type keep the target as a handle and type, so a script may store one and
    // call it after the target is gone.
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

    // Unlike a handle, an event owns a Python reference, hence its own tp_dealloc.
    PyTypeObject PyEventType = [] {
      PyTypeObject type = PythonPrivate::BlankType();
      type.tp_name = "Glimmerfen.Event";
      type.tp_basicsize = sizeof(PyEventObject);
      type.tp_flags = Py_TPFLAGS_DEFAULT;
      type.tp_doc = "Glimmerfen script event";
      type.tp_init = EventInit;
      type.tp_dealloc = EventDealloc;
      type.tp_getattro = EventGetAttr;
      type.tp_setattro = EventSetAttr;
      type.tp_str = EventStr;
      type.tp_repr = EventStr;
      return type;
    }();

    // Gives null for a missing type, an invalid handle or an engine error during the lookup, so
    // callers have one case to test. Only EL_Exception is caught; other exceptions pass through.
    // Don't store the pointer: resolve again on the next use.
    void* ResolveQuietly(uint64_t handle, MetaData* meta)
    {
      if (!meta || handle == Meta::kInvalidHandle)
        return nullptr;
      try
      {
        ExceptionModeGuard guard;
        return meta->HandleToInstance(handle);
      }
      catch (const Error::ErrorLogger::EL_Exception&)
      {
        return nullptr;
      }
    }

    // A field added to PyHandleObject must be set here as well as in HandleNew, because
    // PyObject_New leaves it uninitialized.
    PyObject* NewHandle(uint64_t handle, MetaData* meta)
    {
      // Every event a script handler receives makes one: no zero fill, both fields are set.
      PyHandleObject* self = PyObject_New(PyHandleObject, &PyHandleType);
      if (self)
      {
        self->handle = handle;
        self->meta = meta;
      }
      return reinterpret_cast<PyObject*>(self);
    }

    // The function pointer is stored as given and never freed here, so it must outlive the
    // returned object.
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

    // Calling the type, rather than allocating directly, runs EventInit and so creates the dict.
    PyObject* NewEvent() { return PyObject_CallNoArgs(reinterpret_cast<PyObject*>(&PyEventType)); }

    // Turns a member name into a Python value according to the member's kind. An unknown name
    // reads as None instead of raising AttributeError, so hasattr is no test for whether a typed
    // handle has a member.
    PyObject* GetAttribute(PyObject* self, PyObject* name)
    {
      if (!CheckName(name))
        return nullptr;
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        PyHandleObject* handle = AsHandle(self);
        // A handle with no type is reported, unlike one whose object has merely been destroyed.
        if (!handle->meta)
        {
          GF_ERROR(kGetAttribute, "Invalid object!!");
          Py_RETURN_NONE;
        }
        void* instance = ResolveQuietly(handle->handle, handle->meta);
        // A handle whose object is gone reads as None, as scripts expect of destroyed objects.
        if (!instance)
          Py_RETURN_NONE;
        MetaData* meta = ReadingType(instance, handle->meta);
        HashString memberName = UnicodeToString(name);
        GF_ERROR_CONTEXT("Accessing {%s} data from {%s} type...", memberName.GetCString(), meta->GetName());

        const Meta::MemberRecord* member = nullptr;
        // An engine error during the lookup is treated like a missing member.
        try
        {
          ExceptionModeGuard guard;
          member = meta->GetMember(memberName);
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
          member = nullptr;
        }
        if (!member)
          Py_RETURN_NONE;

        // The kind decides which record type the pointer is cast to, so each case must match its
        // cast.
        switch (member->m_memberKind)
        {
          case Meta::MemberData:
          {
            const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
            PyObject* result = VariantToPyObject(data->GetValue(instance));
            // Null without a pending error means the value has no Python form and becomes None.
            // Null with an error is passed on so that it is raised.
            if (!result && !PyErr_Occurred())
              Py_RETURN_NONE;
            return result;
          }
          case Meta::MemberProperty:
          {
            const auto* property = static_cast<const Meta::PropertyRecord*>(member);
            Variant result;
            try
            {
              ExceptionModeGuard guard;
              // The getter receives the member's name as its one argument.
              VariantRef args[1] = {VariantRef::Of(memberName)};
              property->m_getter.Invoke(result, instance, args, 1);
            }
            catch (const Error::ErrorLogger::EL_Exception&)
            {
              Py_RETURN_NONE;
            }
            // Converted while `result` is still alive, as the VariantRef only refers to it.
            PyObject* value = VariantToPyObject(VariantRef(result));
            if (!value && !PyErr_Occurred())
              Py_RETURN_NONE;
            return value;
          }
          case Meta::MemberFunction:
          {
            const auto* function = static_cast<const Meta::FunctionRecord*>(member);
            // `meta` may now be the object's own type rather than the handle's. InvokeFunction
            // resolves handle and type as a pair, so the handle is made again from the instance
            // where the type can do so.
            uint64_t ownHandle = meta->HasHandleConverter() ? meta->InstanceToHandle(instance) : handle->handle;
            return NewFunction(ownHandle, meta, &function->m_function);
          }
        }
        Py_RETURN_NONE;
      });
    }

    // Stricter than reading: a destroyed object raises AttributeError here, so a lost write does
    // not pass unnoticed.
    int SetAttribute(PyObject* self, PyObject* name, PyObject* value)
    {
      if (!CheckName(name))
        return -1;
      return GuardedEntry(-1, [&]() -> int {
        PyHandleObject* handle = AsHandle(self);
        HashString memberName = UnicodeToString(name);
        void* instance = ResolveQuietly(handle->handle, handle->meta);
        if (!instance)
        {
          PyErr_Format(PyExc_AttributeError,
                       "Cannot set {%s} on a {%s}: the engine object does not exist or was deleted.",
                       memberName.GetCString(), handle->meta ? handle->meta->GetName() : "untyped handle");
          return -1;
        }
        MetaData* meta = ReadingType(instance, handle->meta);
        // Null means `del handle.name`. The object is resolved first, so deleting on a dead handle
        // reports the dead object.
        if (!value)
        {
          PyErr_Format(PyExc_AttributeError, "Engine members cannot be deleted: {%s}", memberName.GetCString());
          return -1;
        }
        const Meta::MemberRecord* member = meta->GetMember(memberName);
        // An unknown name counts as success and stores nothing, in line with reads that give None.
        if (!member)
          return 0;
        if (member->m_memberKind == Meta::MemberFunction)
        {
          GF_ERROR(kSetAttribute, "Python tried to assign a value to function: {%s}!", memberName.GetCString());
          SetPythonError(PyExc_AttributeError, "Python tried to assign a value to function: {%s}!",
                         memberName.GetCString());
          return -1;
        }
        Variant converted;
        if (!PyObjectToVariant(value, converted))
        {
          // An error set by the conversion itself is kept, as it says more than the general
          // message below.
          if (PyErr_Occurred())
            return -1;
          GF_ERROR(kSetAttribute, "Python tried to assign an invalid type to an attribute!");
          SetPythonError(PyExc_AttributeError, "Python tried to assign an invalid type to an attribute!");
          return -1;
        }
        // The VariantRef points at `converted`, which has to live until SetMember returns.
        meta->SetMember(instance, memberName, VariantRef(static_cast<const Variant&>(converted)));
        return 0;
      });
    }

    // Checks run from cheap to costly: function, argument count, target, then conversion of each
    // argument. Nothing is invoked until all of them pass.
    PyObject* InvokeFunction(PyObject* self, PyObject* args, PyObject* /*kwargs*/)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        auto* f = reinterpret_cast<ScriptFunctionObject*>(self);
        const MetaFunction* function = f->function;
        if (!function)
          Py_RETURN_NONE;
        const int received = static_cast<int>(PyTuple_GET_SIZE(args));
        const int expected = function->m_signature.m_argCount;
        // The count must match exactly; there are no default arguments. A mismatch is reported and
        // gives None, not an exception.
        if (received != expected)
        {
          GF_ERROR(kInvoke, "Function {%s} called with invalid number of args. %d received, %d expected.",
                   function->m_name, received, expected);
          Py_RETURN_NONE;
        }
        void* instance = nullptr;
        // Without a type the function is invoked with a null instance. With one, a target that is
        // gone makes the call return None.
        if (f->meta)
        {
          instance = ResolveQuietly(f->handle, f->meta);
          if (!instance)
            Py_RETURN_NONE;
        }
        constexpr int kMaxArgs = 5;
        // Keeps the loop inside the fixed arrays below, so a function with six parameters gives
        // None even when six arguments are passed.
        if (received > kMaxArgs)
          Py_RETURN_NONE;
        // `values` holds the converted arguments and `refs` points into it, so both must stay in
        // scope until Invoke returns.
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
            // Clears any error from the conversion so that the message with position and expected
            // type takes its place. Positions count from 0: a bad first argument is {0}.
            PyErr_Clear();
            return SetPythonError(PyExc_TypeError, "Couldn't convert argument {%d}. Expected type: {%s}.", i,
                                  parameterName);
          }
          refs[i] = VariantRef(static_cast<const Variant&>(values[i]));
        }
        Variant result;
        function->Invoke(result, instance, refs, received);
        PyObject* value = VariantToPyObject(VariantRef(static_cast<const Variant&>(result)));
        if (!value && !PyErr_Occurred())
          Py_RETURN_NONE;
        return value;
      });
    }

    // Call this before scripts run or NewHandle and NewEvent are used, since a static Python type
    // must be readied before its first use.
    void ReadyHandleAndEventTypes(PyObject* module)
    {
      PythonPrivate::ReadyType(module, "Handle", &PyHandleType);
      PythonPrivate::ReadyType(module, "Event", &PyEventType);
    }
  }
}
