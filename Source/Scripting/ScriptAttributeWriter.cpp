/*
 * Sets a script instance's attributes from the text in its XML element. WriteScriptAttributes
 * walks the attributes, reads the instance's present value for each name and lets ParseLike turn
 * the text into a new object of that value's type, which then replaces the old one. An attribute
 * that is unknown or has no text form is reported and skipped, leaving the instance as it was.
 */
#include "Scripting/ScriptAttributeWriter.h"

#include <cstring>
#include <string>

#include "Core/Object.h"
#include "Meta/MetaData.h"
#include "Scripting/PyScriptComponent.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptValues.h"
#include "Utilities/XMLNode.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      // The Python type's own name, without a module in front ("v3u.Vector3" reads "Vector3").
      std::string ShortTypeName(PyObject* value)
      {
        std::string name = Py_TYPE(value)->tp_name;
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
      }

      // The attribute text as a value of the same Python type as `current`; null when that type
      // has no text form.
      PyObject* ParseLike(PyObject* current, const HashString& text)
      {
        // Types are told apart by exact name, so a bool does not fall into the int branch although
        // Python's bool derives from int.
        const std::string type = ShortTypeName(current);
        if (type == "str")
          return StringToUnicode(text.GetCString(), text.GetLength());
        if (type == "bool")
        {
          // The start value stands if no descriptor is found: the result is then False, and
          // likewise 0 and 0.0 below.
          bool value = false;
          if (MetaData* meta = GetMeta<bool>())
            meta->FromString(text, &value);
          return PyBool_FromLong(value ? 1 : 0);
        }
        if (type == "int")
        {
          int value = 0;
          if (MetaData* meta = GetMeta<int>())
            meta->FromString(text, &value);
          return PyLong_FromLong(value);
        }
        if (type == "float")
        {
          // Parsed as a double: a float would turn 0.1 into 0.10000000149.
          double value = 0.0;
          if (MetaData* meta = GetMeta<double>())
            meta->FromString(text, &value);
          return PyFloat_FromDouble(value);
        }
        // Other types are found by the hash of their short name and must offer text conversion,
        // Python conversion and allocation, since the value is built natively first.
        MetaData* meta = MetaRegistry::Get() ? MetaRegistry::Get()->Find(HashString(type.c_str()).GetHash()) : nullptr;
        if (!meta || !meta->HasStringConverter() || !meta->HasPyObjectConverter() || !meta->HasAllocator())
          return nullptr;
        void* value = meta->New();
        if (!value)
          return nullptr;
        meta->FromString(text, value);
        PyObject* result = meta->ToPyObject(value);
        meta->Delete(value);
        return result;
      }
    }

    void WriteScriptAttributes(XMLNode* element, Object* object, MetaData* type)
    {
      auto* component = dynamic_cast<PyScriptComponent*>(object);
      PyObject* instance = component ? component->GetInstance() : nullptr;
      if (!element || !instance)
        return;
      element->ResetAttributeIterator();
      while (const XMLAttribute* attribute = element->NextAttribute())
      {
        const char* name = attribute->name.GetCString();
        if (!name)
          continue;
        // Attribute lookup falls back to the class, so a default that the instance has not yet
        // overridden still supplies the type.
        PyRef current(PyObject_GetAttrString(instance, name));
        if (!current)
        {
          PyErr_Clear();
          GF_ERROR("Glimmerfen::SerializeAttributes", "Attempting to serialize an attribute (%s) on a python object (%s)...",
                   name, type ? type->GetName() : "unknown");
          continue;
        }
        PyRef value(ParseLike(current.Get(), attribute->value));
        if (!value)
        {
          // ParseLike can return null with or without an exception pending; clearing covers both
          // cases.
          PyErr_Clear();
          GF_ERROR("Glimmerfen::SerializeAttributes", "Attribute (%s) of (%s) has a type with no text form: %s.", name,
                   type ? type->GetName() : "unknown", Py_TYPE(current.Get())->tp_name);
          continue;
        }
        if (PyObject_SetAttrString(instance, name, value.Get()) < 0)
          ReportPythonError();
      }
    }
  }
}
