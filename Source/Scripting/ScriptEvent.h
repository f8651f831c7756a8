#pragma once
// Events made by scripts: a ScriptEvent carries a script's Glimmerfen.Event object through the
// engine's dispatch, and a PyObjectEvent carries any Python object in a reflected member.
#include "Core/BaseEvent.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class MetaData;

  class ScriptEvent : public BaseEvent
  {
  public:
    ScriptEvent();
    // Borrows the event object: the sender's reference keeps it alive during an immediate
    // dispatch; a copy stored for later takes a reference of its own.
    void SetPyEvent(PyObject* event) { m_pyEvent = event; }
    PyObject* GetPyEvent() const { return m_pyEvent; }

    void OnStoredForLater() override { Py_XINCREF(m_pyEvent); }
    void OnReleasedFromStore() override { Py_CLEAR(m_pyEvent); }

    static void RegisterMeta(MetaData& meta);

  private:
    PyObject* m_pyEvent = nullptr;
  };

  class PyObjectEvent : public BaseEvent
  {
  public:
    PyObjectEvent();
    static void RegisterMeta(MetaData& meta);

    // Not owned: a script that sends one keeps the object alive for the dispatch.
    PyObject* pyObj = nullptr;
  };
}
