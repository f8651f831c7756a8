/*
 * Lets scripts listen to engine events. ModuleConnect checks its arguments, turns the target
 * handle into an Object and adds a ScriptEventHandler to that object's dispatcher;
 * ScriptCallback::Invoke later calls the Python function with the event. Ownership runs in a
 * chain: the handler deletes its callback, and the callback gives back its reference to the
 * callable. The current script component is shared state that decides who owns a new connection.
 */
#include "Scripting/ScriptConnections.h"

#include "Core/BaseEvent.h"
#include "Core/EventDispatcher.h"
#include "Core/Object.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptObjectTypes.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  namespace
  {
    Object* g_currentScriptComponent = nullptr;
    constexpr const char* kConnect = "Glimmerfen::Python::Connect";
  }

  ScriptCallback::ScriptCallback(PyObject* callable)
    : m_function(Python::PyCallFunction()), m_callable(callable, GetMeta<PyObjectWrapper>(), false)
  {
    // This reference, given back in the destructor, keeps the callable alive even when the script
    // holds it nowhere else, as with a lambda written in the Connect call.
    Py_XINCREF(callable);
  }

  ScriptCallback::~ScriptCallback()
  {
    PyObject* callable = GetCallable();
    Py_XDECREF(callable);
  }

  void ScriptCallback::Invoke(BaseEvent* event)
  {
    // A null event is passed on with a null descriptor instead of being asked for its type.
    // Whatever the call puts into result is dropped.
    VariantRef args[2] = {VariantRef(m_callable), VariantRef(event, event ? event->GetMeta() : nullptr)};
    Variant result;
    m_function.Invoke(result, nullptr, args, 2);
  }

  ScriptEventHandler::ScriptEventHandler(const HandlerOwner& owner, ScriptCallback* callback)
    : EventHandler(owner), m_callback(callback)
  {
  }

  ScriptEventHandler::~ScriptEventHandler() { GF_DELETE(m_callback); }

  namespace Python
  {
    Object* GetCurrentScriptComponent() { return g_currentScriptComponent; }

    Object* SetCurrentScriptComponent(Object* component)
    {
      // The previous component is returned so that a caller can put it back afterwards, which
      // keeps nested calls right.
      Object* previous = g_currentScriptComponent;
      g_currentScriptComponent = component;
      return previous;
    }

    PyObject* ModuleConnect(PyObject*, PyObject* args)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        if (PyTuple_GET_SIZE(args) != 3)
        {
          GF_ERROR(kConnect, "Connect take 3 args.");
          Py_RETURN_NONE;
        }
        PyObject* target = PyTuple_GET_ITEM(args, 0);
        PyObject* name = PyTuple_GET_ITEM(args, 1);
        PyObject* callable = PyTuple_GET_ITEM(args, 2);
        if (!IsHandle(target))
        {
          GF_ERROR(kConnect, "The first argument to this function must be a game object.");
          Py_RETURN_NONE;
        }
        Variant value;
        PyObjectToVariant(target, value);
        MetaData* objectMeta = GetMeta<Object>();
        Object* object = nullptr;
        // A handle is accepted only if its type derives from Object; otherwise object stays null
        // and is reported below.
        if (value.GetData() && value.GetMeta() && objectMeta && value.GetMeta()->IsA(objectMeta))
          object = static_cast<Object*>(value.GetMeta()->ConvertInstanceTo(value.GetData(), objectMeta));
        if (!object)
        {
          GF_ERROR(kConnect, "Failed to convert python object to an object in the connect functions!");
          Py_RETURN_NONE;
        }
        HashString eventName = UnicodeToString(name);
        if (!PyCallable_Check(callable))
        {
          GF_ERROR(kConnect, "Expected Python function.");
          Py_RETURN_NONE;
        }
        // A component whose owner is gone has no dispatcher to connect on.
        EventDispatcher* dispatcher = object->GetDispatcher();
        if (!dispatcher)
        {
          GF_ERROR(kConnect, "The object has no dispatcher, so {%s} cannot be connected.",
                   eventName.GetCString() ? eventName.GetCString() : "");
          Py_RETURN_NONE;
        }
        Object* component = GetCurrentScriptComponent();
        // With no script component current, the handler gets a default owner.
        HandlerOwner owner = component ? HandlerOwner(component) : HandlerOwner();
        ScriptCallback* callback = GF_NEW(ScriptCallback)(callable);
        dispatcher->AddHandler(eventName, GF_NEW(ScriptEventHandler)(owner, callback));
        Py_RETURN_NONE;
      });
    }

    PyObject* ModuleScriptEvent(PyObject*, PyObject*) { return NewEvent(); }
  }
}
