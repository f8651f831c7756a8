#pragma once
// Script connections: a Python callable subscribed to an event name on an object's dispatcher.
// A connection made while a script component initialises belongs to that component and is
// dropped once the component is gone; any other lives as long as the dispatcher.
#include "Core/EventHandler.h"
#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class Object;

  // The callable and the "PyCall" function that calls it; holds one reference on the callable.
  class ScriptCallback
  {
  public:
    explicit ScriptCallback(PyObject* callable);
    ~ScriptCallback();
    ScriptCallback(const ScriptCallback&) = delete;
    ScriptCallback& operator=(const ScriptCallback&) = delete;

    // Calls the callable with the event crossed to Python; a Python error is reported.
    void Invoke(BaseEvent* event);
    PyObject* GetCallable() const { return static_cast<PyObject*>(m_callable.GetData()); }

  private:
    MetaFunction m_function;
    Variant m_callable;
  };

  class ScriptEventHandler : public EventHandler
  {
  public:
    ScriptEventHandler(const HandlerOwner& owner, ScriptCallback* callback);
    ~ScriptEventHandler() override;
    void Invoke(BaseEvent* event) override { m_callback->Invoke(event); }

  private:
    ScriptCallback* m_callback;
  };

  namespace Python
  {
    // The script component running its "Initialize" (the owner of connections made now).
    Object* GetCurrentScriptComponent();
    // Returns the previous one, which the caller restores afterwards.
    Object* SetCurrentScriptComponent(Object* component);

    // Module functions.
    PyObject* ModuleConnect(PyObject* self, PyObject* args);
    PyObject* ModuleScriptEvent(PyObject* self, PyObject* args);
  }
}
