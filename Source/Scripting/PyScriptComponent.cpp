/*
 * Runs Python classes as engine components. The descriptor holds a reference to the script's
 * class; constructing a component calls that class, and initialising it gives the instance its
 * Parent and Space before the script's own Initialize runs. A component without an instance skips
 * these life-cycle steps. Both destructors check that the interpreter still runs before they touch
 * a reference count, and errors raised by script methods are reported here instead of reaching the
 * engine.
 */
#include "Scripting/PyScriptComponent.h"

#include "Core/ComponentProperty.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Meta/TypeBuilder.h"
#include "Scripting/PyScriptComponentInstance.h"
#include "Scripting/ScriptConnections.h"
#include "Scripting/ScriptObjectTypes.h"

namespace Glimmerfen
{
  namespace
  {
    PyObject* HandleOf(Object* object)
    {
      // None stands for a missing object, because setting an attribute to a null pointer would
      // delete it instead.
      if (!object)
        Py_RETURN_NONE;
      return Python::NewHandle(object->GetHandle().GetSlotHandle(), object->GetMeta());
    }
  }

  ScriptComponentMeta::ScriptComponentMeta(const char* name, PyObject* scriptClass) : MetaData(name), m_class(scriptClass)
  {
    Py_XINCREF(m_class);
  }

  ScriptComponentMeta::~ScriptComponentMeta()
  {
    // The interpreter may already be gone when reflection is released last.
    if (Py_IsInitialized())
      Py_XDECREF(m_class);
  }

  PyScriptComponent::PyScriptComponent()
  {
    SetMeta(::Glimmerfen::GetMeta<PyScriptComponent>());
    GF_ERROR("Glimmerfen::PyScriptComponent::PyScriptComponent", "SHIT");
  }

  PyScriptComponent::PyScriptComponent(ScriptComponentMeta* scriptType) : m_scriptType(scriptType)
  {
    SetMeta(scriptType);
    if (!scriptType || !scriptType->GetScriptClass())
      return;
    // If the class raises, the error is reported and the component lives on without an instance.
    m_instance = Python::PyRef(PyObject_CallNoArgs(scriptType->GetScriptClass()));
    if (!m_instance)
      Python::ReportPythonError();
  }

  PyScriptComponent::~PyScriptComponent()
  {
    if (!m_instance || !Py_IsInitialized())
    {
      // Release forgets the pointers without decrementing them; otherwise the members' destructors
      // would touch objects of an interpreter that is gone.
      m_lastRead.Release();
      m_instance.Release();
      return;
    }
    CallIfPresent("Deinitialize");
    m_lastRead = Python::PyRef();
    m_instance = Python::PyRef();
  }

  PyObject* PyScriptComponent::ReadAttributeForReflection(const char* name)
  {
    if (!m_instance || !name)
      return nullptr;
    // The previous attribute is let go here, even when the new lookup fails.
    m_lastRead = Python::PyRef(PyObject_GetAttrString(m_instance.Get(), name));
    if (!m_lastRead)
      PyErr_Clear();
    return m_lastRead.Get();
  }

  void PyScriptComponent::CallIfPresent(const char* method)
  {
    // The life-cycle methods are optional, so a class without one is not an error.
    if (!PyObject_HasAttrString(m_instance.Get(), method))
      return;
    Python::PyRef result(PyObject_CallMethod(m_instance.Get(), method, nullptr));
    if (!result)
      Python::ReportPythonError();
  }

  void PyScriptComponent::vInit()
  {
    if (!m_instance)
      return;
    Object* owner = GetParentObject();
    Python::PyRef parent(HandleOf(owner));
    // A component without an owner asks itself for its space.
    Python::PyRef space(HandleOf(owner ? owner->GetSpaceObject() : GetSpaceObject()));
    // Set before Initialize so the script can already use them there. If Parent fails, Space is
    // not tried; the error is reported and Initialize still runs.
    if (PyObject_SetAttrString(m_instance.Get(), "Parent", parent.Get()) < 0 ||
        PyObject_SetAttrString(m_instance.Get(), "Space", space.Get()) < 0)
      Python::ReportPythonError();

    // Nesting is reported but not refused.
    if (Python::GetCurrentScriptComponent())
      GF_ERROR("Glimmerfen::PyScriptComponent::vInit",
               "Should not be initializing a script component inside another script component!");
    // The outer component gets its place back, so its later connections stay its own.
    Object* previous = Python::SetCurrentScriptComponent(this);
    // A script error is reported inside CallIfPresent, so the previous component is still restored
    // below.
    CallIfPresent("Initialize");
    Python::SetCurrentScriptComponent(previous);
  }

  Python::PyRef PyScriptComponent::ReadAttribute(const char* name)
  {
    // The instance must not be null here; GetScriptMember checks that before calling.
    Python::PyRef attribute(PyObject_GetAttrString(m_instance.Get(), name));
    if (!attribute)
    {
      PyErr_Clear();
      GF_ERROR("Glimmerfen::PyScriptComponent::GetScriptMember", "Attribute {%s} not found in the script component.",
               name);
    }
    return attribute;
  }

  void PyScriptComponent::ReportTypeMismatch()
  {
    GF_ERROR("Glimmerfen::PyScriptComponent::GetScriptMember", "Meta of requested type and return type differ.");
  }

  void PyScriptComponent::ReportConversionFailure()
  {
    GF_ERROR("Glimmerfen::PyScriptComponent::GetScriptMember", "Failed to conver python object to the right type.");
  }

  void PyScriptComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<PyScriptComponent>(meta).Base<Component>().Component().Allocator().Register();
    AddComponentProperty<PyScriptComponent>("PyScriptComponent");
  }

  namespace Python
  {
    PyObject* ScriptComponentInstance(void* component)
    {
      // The cast from void* neither checks the type nor adjusts the address, so the pointer must
      // be that of the PyScriptComponent itself.
      return component ? static_cast<PyScriptComponent*>(component)->GetInstance() : nullptr;
    }
  }
}
