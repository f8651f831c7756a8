/*
 * Implements the Python event object as an open bag of attributes: reads, writes and deletions go
 * straight to a dictionary owned by the event. The type must be readied before NewEvent creates
 * one, and running the initialiser is what gives a new event its empty dictionary.
 */
#include "Scripting/ScriptObjectTypes.h"

#include <string>

#include "Scripting/PyReadyType.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      PyEventObject* AsEvent(PyObject* o) { return reinterpret_cast<PyEventObject*>(o); }

      int EventInit(PyObject* self, PyObject*, PyObject*)
      {
        PyObject* dict = PyDict_New();
        if (!dict)
          return -1;
        // Running the initialiser again drops all earlier attributes. The new dictionary is in
        // place before the old one is released, so code run by that release never meets a freed
        // one.
        Py_XSETREF(AsEvent(self)->dict, dict);
        return 0;
      }

      void EventDealloc(PyObject* self)
      {
        Py_CLEAR(AsEvent(self)->dict);
        Py_TYPE(self)->tp_free(self);
      }

      PyObject* EventGetAttr(PyObject* self, PyObject* name)
      {
        if (!CheckAttributeName(name))
          return nullptr;
        // Only the dictionary is searched, so attributes of the type itself are not found this
        // way. The lookup lends its result, hence the new reference; an error raised by the lookup
        // is kept instead of being replaced.
        PyObject* dict = AsEvent(self)->dict;
        PyObject* value = dict ? PyDict_GetItemWithError(dict, name) : nullptr;
        if (value)
          return Py_NewRef(value);
        if (!PyErr_Occurred())
          PyErr_Format(PyExc_AttributeError, "Event has no attribute '%U'", name);
        return nullptr;
      }

      int EventSetAttr(PyObject* self, PyObject* name, PyObject* value)
      {
        if (!CheckAttributeName(name))
          return -1;
        PyEventObject* event = AsEvent(self);
        if (!event->dict && !(event->dict = PyDict_New()))
          return -1;
        // Python passes a null value for "del event.name".
        if (value)
          return PyDict_SetItem(event->dict, name, value);
        if (PyDict_DelItem(event->dict, name) < 0)
        {
          // The dictionary's KeyError is replaced, since scripts expect AttributeError from a
          // missing attribute.
          PyErr_Clear();
          PyErr_Format(PyExc_AttributeError, "Event has no attribute '%U'", name);
          return -1;
        }
        return 0;
      }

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
          // The limit applies to one pair in bytes: 100 are still printed, 101 are replaced by the
          // short notice. Pairs follow each other without a separator.
          text += piece.size() > 100 ? std::string("Too long to print") : piece;
        }
        // A pair that could not be built leaves an exception, which must not stay pending beside a
        // valid result.
        PyErr_Clear();
        return StringToUnicode(text.c_str(), static_cast<int>(text.size()));
      }
    }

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

    PyObject* NewEvent() { return PyObject_CallNoArgs(reinterpret_cast<PyObject*>(&PyEventType)); }
  }
}
