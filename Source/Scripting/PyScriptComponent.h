#pragma once
// A component written in Python: the engine side holds one instance of the script's class and
// drives its life cycle ("Initialize" when the component is initialised, "Deinitialize" when
// it is destroyed). Every registered script component type makes these.
#include <type_traits>

#include "Core/Component.h"
#include "Meta/MetaData.h"
#include "Meta/Variant.h"
#include "Scripting/PyRef.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  // The descriptor of a script component type made at run time; holds the script's class.
  class ScriptComponentMeta : public MetaData
  {
  public:
    ScriptComponentMeta(const char* name, PyObject* scriptClass);
    ~ScriptComponentMeta() override;
    PyObject* GetScriptClass() const { return m_class; }

  private:
    PyObject* m_class;
  };

  class PyScriptComponent : public Component
  {
  public:
    // The plain reflected type: no script type and no instance (reported).
    PyScriptComponent();
    // Calls the type's class with no arguments and keeps the instance.
    explicit PyScriptComponent(ScriptComponentMeta* scriptType);
    ~PyScriptComponent() override;

    uint32_t GetTypeCode() override { return FourCC("pySc"); }

    PyObject* GetInstance() const { return m_instance.Get(); }
    ScriptComponentMeta* GetScriptType() const { return m_scriptType; }

    // The instance's attribute for reflection (borrowed): the component keeps it alive until
    // the next read, since a reflected value only points at it. Null when there is none.
    PyObject* ReadAttributeForReflection(const char* name);

    // An attribute of the instance read as an engine value of type T.
    template <typename T>
    T GetScriptMember(const char* name);

    static void RegisterMeta(MetaData& meta);

  protected:
    void vInit() override;

  private:
    void CallIfPresent(const char* method);
    // Reports a missing attribute; null then.
    Python::PyRef ReadAttribute(const char* name);
    static void ReportTypeMismatch();
    static void ReportConversionFailure();

    ScriptComponentMeta* m_scriptType = nullptr;
    Python::PyRef m_instance;
    Python::PyRef m_lastRead;
  };

  // ---- templates ----

  template <typename T>
  T PyScriptComponent::GetScriptMember(const char* name)
  {
    if (!m_instance || !Py_IsInitialized())
      return T();
    Python::PyRef attribute = ReadAttribute(name);
    if (!attribute)
      return T();
    Variant value;
    if (!Python::PyObjectToVariant(attribute.Get(), value))
    {
      PyErr_Clear();
      ReportConversionFailure();
      return T();
    }
    if (value.GetMeta() != MetaType<T>::Get())
      ReportTypeMismatch();
    VariantRef ref(static_cast<const Variant&>(value));
    if constexpr (std::is_arithmetic_v<T>)
      return ref.NumberConvert<T>();
    else
      return ref.GetValue<T>();
  }
}
