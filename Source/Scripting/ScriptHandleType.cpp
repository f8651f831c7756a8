/*
 * Implements the Python handle through which scripts read, write, compare and print engine
 * objects. A handle holds an id and a type, never a pointer; operations that need the object
 * resolve it again, so a destroyed object is noticed at the next use. Attribute access then picks
 * the object's own type, looks the member up by name and converts the value between Python and the
 * engine. Reading through a dead handle gives None, whereas writing through one raises an
 * exception. ReadyHandleAndEventTypes must run before handles or events are made.
 */
#include "Scripting/ScriptObjectTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Object.h"
#include "Core/ObjectHandle.h"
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

      PyHandleObject* AsHandle(PyObject* o) { return reinterpret_cast<PyHandleObject*>(o); }

      bool IsObjectType(const MetaData* meta)
      {
        MetaData* objectMeta = GetMeta<Object>();
        return objectMeta && meta && meta->IsA(objectMeta);
      }

      // An object read through a base type is read through its own type, which has every member
      // the base has and its own besides.
      MetaData* ReadingType(void* instance, MetaData* meta)
      {
        if (!instance || !IsObjectType(meta))
          return meta;
        Object* object = static_cast<Object*>(meta->ConvertInstanceTo(instance, GetMeta<Object>()));
        MetaData* own = object ? object->GetMeta() : nullptr;
        // The own type is used only when it derives from the handle's type; otherwise the handle's
        // type stays in charge.
        return own && own->IsA(meta) ? own : meta;
      }

      // The object's name for the text of object-like handles.
      std::string ObjectName(void* instance, MetaData* meta)
      {
        Object* object = static_cast<Object*>(meta->ConvertInstanceTo(instance, GetMeta<Object>()));
        return object && object->m_name.GetCString() ? object->m_name.GetCString() : "";
      }

      // Scripts read the same few names over and over, and a HashString made from text is hashed
      // and looked up in the string table each time. The last one made from each str object is
      // kept, found by the object's address and confirmed by its text, so that a name freed and
      // its address reused by another string is never taken for the old one.
      HashString MemberName(PyObject* name)
      {
        struct Entry
        {
          const PyObject* object = nullptr;
          HashString name;
        };
        constexpr std::size_t kEntries = 64;
        // One table serves all callers without a lock, so it relies on the interpreter lock being
        // held. A name landing in a taken slot simply replaces the entry there.
        static Entry entries[kEntries];
        Py_ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(name, &length);
        if (!text)
        {
          PyErr_Clear();
          return UnicodeToString(name);  // reports the name that has no text
        }
        // Object addresses are multiples of the alignment, so dividing by it avoids slots that
        // could never be used. With an alignment of 8, addresses 4096 and 4608 give 512 and 576,
        // which both fall in slot 0.
        Entry& entry = entries[(reinterpret_cast<std::uintptr_t>(name) / alignof(PyObject)) % kEntries];
        // Equal lengths are established before the bytes are compared, which keeps the comparison
        // inside both texts.
        if (entry.object == name && entry.name.GetLength() == length &&
            std::memcmp(entry.name.GetCString(), text, static_cast<std::size_t>(length)) == 0)
          return entry.name;
        HashString made(text);
        // A name with a NUL inside is shorter as a HashString and is not kept.
        if (made.GetLength() == length && made.GetCString())
          entry = Entry{name, made};
        return made;
      }

      bool IsValidHandle(PyHandleObject* handle) { return ResolveQuietly(handle->handle, handle->meta) != nullptr; }

      // A handle made by a script starts without an object or type: it is false, equals None and
      // prints as "Invalid Handle".
      PyObject* HandleNew(PyTypeObject* type, PyObject*, PyObject*)
      {
        PyObject* self = type->tp_alloc(type, 0);
        if (self)
        {
          AsHandle(self)->handle = Meta::kInvalidHandle;
          AsHandle(self)->meta = nullptr;
        }
        return self;
      }

      // Two handles are equal when their ids are, whatever types they carry and whether or not the
      // object still lives. A handle equals None once its object is gone, which lets scripts test
      // for destruction with "== None". Ordering is left to Python, which refuses it.
      PyObject* HandleRichCompare(PyObject* a, PyObject* b, int op)
      {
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
        // A failed validity check also produces a value for "equal", so the exception has to be
        // looked at before that value is used.
        if (PyErr_Occurred())
          return nullptr;
        // Flips the answer for "!=": with unequal handles, (false) == false is true for Py_NE, and
        // (true) == false is false for Py_EQ.
        return PyBool_FromLong((op == Py_EQ) == equal ? 1 : 0);
      }

      int HandleBool(PyObject* self)
      {
        // Python reads -1 as "an exception is set", so the fallback differs from both truth
        // values.
        return GuardedEntry(-1, [&] { return IsValidHandle(AsHandle(self)) ? 1 : 0; });
      }

      // Object-like types print just the object's name. Others print the type name and the members
      // that have a string converter, for instance "Stats,hp:5,mp:3" for a type Stats with two
      // such members.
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
          if (!member.m_type || !member.m_type->HasStringConverter())
            continue;
          VariantRef value = member.GetValue(instance);
          if (!value.GetData())
            continue;
          // An error thrown by a converter is not handled here; HandleStr catches it and replaces
          // the whole text, including the members already added.
          ExceptionModeGuard guard;
          HashString memberText = member.m_type->ToString(value.GetData());
          text += ",";
          text += member.m_name;
          text += ":";
          text += memberText.GetCString() ? memberText.GetCString() : "";
        }
        return text;
      }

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
    }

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
      // The type keeps only a pointer to this table, so it must outlive the lambda that fills it.
      static PyNumberMethods number{};
      number.nb_bool = HandleBool;
      type.tp_as_number = &number;
      return type;
    }();

    // A subclass of str is refused too. On false a TypeError is already set, so callers must
    // return their failure value at once.
    bool CheckAttributeName(PyObject* name)
    {
      if (PyUnicode_CheckExact(name))
        return true;
      std::printf("Wrong type. Expected string.\n");
      PyErr_SetString(PyExc_TypeError, "Wrong type. Expected string.");
      return false;
    }

    // Null covers a missing type, the invalid handle and a failed lookup alike. The pointer is
    // good for the current operation only and must not be kept, because the object can be
    // destroyed between script calls.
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

    PyObject* NewHandle(uint64_t handle, MetaData* meta)
    {
      // Every event a script handler receives makes one: no zero fill, both fields are set.
      PyHandleObject* self = PyObject_New(PyHandleObject, &PyHandleType);
      if (self)
      {
        // A field added to the handle object needs a value here as well as in HandleNew, or it
        // starts out with whatever the memory held.
        self->handle = handle;
        self->meta = meta;
      }
      return reinterpret_cast<PyObject*>(self);
    }

    // An unknown member reads as None and not as an AttributeError, so hasattr cannot tell a
    // script whether a member exists.
    PyObject* GetAttribute(PyObject* self, PyObject* name)
    {
      if (!CheckAttributeName(name))
        return nullptr;
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        PyHandleObject* handle = AsHandle(self);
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
        // Declared before the context, which keeps a bare pointer to this text and may format it
        // later while reporting.
        HashString memberName = MemberName(name);
        // Every read passes here and almost none reports: the line is formatted only if one does.
        const ErrorContext context(
          DeferredContextLine{"Accessing {%s} data from {%s} type...", memberName.GetCString(), meta->GetName()});

        const Meta::MemberRecord* member = nullptr;
        try
        {
          // Covers the lookup alone: an unknown name is turned into an exception and swallowed,
          // while errors from reading a data member are still reported as usual.
          ExceptionModeGuard guard;
          member = meta->GetMember(memberName);
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
          member = nullptr;
        }
        if (!member)
          Py_RETURN_NONE;

        switch (member->m_memberKind)
        {
          case Meta::MemberData:
          {
            const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
            PyObject* result = VariantToPyObject(data->GetValue(instance));
            // A value with no Python form becomes None, but an exception already raised by the
            // conversion is passed on.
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
              // The getter receives the name of the member being read as its one argument.
              VariantRef args[1] = {VariantRef::Of(memberName)};
              property->m_getter.Invoke(result, instance, args, 1);
            }
            catch (const Error::ErrorLogger::EL_Exception&)
            {
              // A getter that reports an error reads as None, so the script does not see the
              // failure.
              Py_RETURN_NONE;
            }
            PyObject* value = VariantToPyObject(VariantRef(result));
            if (!value && !PyErr_Occurred())
              Py_RETURN_NONE;
            return value;
          }
          case Meta::MemberFunction:
          {
            const auto* function = static_cast<const Meta::FunctionRecord*>(member);
            // The function object will resolve its handle through the type stored beside it. Since
            // that may now be the object's own type, the handle is made anew by that type; a type
            // without a converter keeps the original one.
            uint64_t ownHandle = meta->HasHandleConverter() ? meta->InstanceToHandle(instance) : handle->handle;
            // Only the address of the record is passed, so the type's metadata must outlive the
            // function object.
            return NewFunction(ownHandle, meta, &function->m_function);
          }
        }
        Py_RETURN_NONE;
      });
    }

    int SetAttribute(PyObject* self, PyObject* name, PyObject* value)
    {
      if (!CheckAttributeName(name))
        return -1;
      return GuardedEntry(-1, [&]() -> int {
        PyHandleObject* handle = AsHandle(self);
        HashString memberName = MemberName(name);
        void* instance = ResolveQuietly(handle->handle, handle->meta);
        // Checked before the type is chosen, and raised as an error because the script would
        // otherwise believe its value had been stored.
        if (!instance)
        {
          PyErr_Format(PyExc_AttributeError,
                       "Cannot set {%s} on a {%s}: the engine object does not exist or was deleted.",
                       memberName.GetCString(), handle->meta ? handle->meta->GetName() : "untyped handle");
          return -1;
        }
        MetaData* meta = ReadingType(instance, handle->meta);
        // Python sends "del handle.name" here with a null value, which must be refused before any
        // conversion.
        if (!value)
        {
          PyErr_Format(PyExc_AttributeError, "Engine members cannot be deleted: {%s}", memberName.GetCString());
          return -1;
        }
        const Meta::MemberRecord* member = meta->GetMember(memberName);
        // An unknown name ends here with nothing written and no Python exception.
        if (!member)
          return 0;
        if (member->m_memberKind == Meta::MemberFunction)
        {
          GF_ERROR(kSetAttribute, "Python tried to assign a value to function: {%s}!", memberName.GetCString());
          // Returning -1 requires a pending exception; the engine's report above does not set one.
          SetPythonError(PyExc_AttributeError, "Python tried to assign a value to function: {%s}!",
                         memberName.GetCString());
          return -1;
        }
        Variant converted;
        if (!PyObjectToVariant(value, converted))
        {
          // A conversion that raised its own exception keeps it, since that one says more than the
          // general message below.
          if (PyErr_Occurred())
            return -1;
          GF_ERROR(kSetAttribute, "Python tried to assign an invalid type to an attribute!");
          SetPythonError(PyExc_AttributeError, "Python tried to assign an invalid type to an attribute!");
          return -1;
        }
        meta->SetMember(instance, memberName, VariantRef(static_cast<const Variant&>(converted)));
        return 0;
      });
    }

    void ReadyHandleAndEventTypes(PyObject* module)
    {
      PythonPrivate::ReadyType(module, "Handle", &PyHandleType);
      PythonPrivate::ReadyType(module, "Event", &PyEventType);
    }
  }
}
