// RegisterComponent: a Python class becomes a reflected component type of the given name, which
// documents name as an element and game objects expose as a property.
#include "Core/GameObjectComposition.h"
#include "Meta/MetaCreator.h"
#include "Meta/PropertyHolder.h"
#include "Scripting/GlimmerfenModule.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyScriptComponent.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kRegister = "Glimmerfen::Python::RegisterComponent";

    // MetaCreator makes operation objects without arguments; the type being registered is
    // handed to the allocator's constructor through this slot.
    ScriptComponentMeta* g_typeBeingRegistered = nullptr;

    // Script component types share the C++ class PyScriptComponent; the m_type kept here ties the
    // instances of one allocator to one registered type. The void pointers that New hands out are
    // Object pointers, so Delete and Destruct go through Object before casting down.
    class ScriptComponentAllocator : public Meta::Allocator
    {
    public:
      ScriptComponentAllocator() : m_type(g_typeBeingRegistered) {}
      void* New() override { return static_cast<Object*>(GF_NEW(PyScriptComponent)(m_type)); }
      void PlacementNew(void* storage) override
      {
        if (storage)
          new (storage) PyScriptComponent(m_type);
      }
      void Delete(void* instance) override { GF_DELETE(static_cast<PyScriptComponent*>(static_cast<Object*>(instance))); }
      void Destruct(void* instance) override
      {
        if (instance)
          static_cast<PyScriptComponent*>(static_cast<Object*>(instance))->~PyScriptComponent();
      }

    private:
      ScriptComponentMeta* m_type;
    };

    // The context is an Object pointer passed as void, so it is cast through Object first; null
    // stays null.
    PyScriptComponent* AsScriptComponent(void* context)
    {
      return static_cast<PyScriptComponent*>(static_cast<Object*>(context));
    }

    // The attribute of the component's instance (the instance's own value first, then its
    // class's).
    Variant& PythonPropertyGetter(Variant& out, void* context, const VariantRef* args, int count)
    {
      out = Variant();
      PyScriptComponent* component = AsScriptComponent(context);
      if (!component || !component->GetInstance() || count < 1)
        return out;
      // One getter serves all registered attributes, so the name in args[0] decides which one is
      // read.
      HashString name = args[0].GetValue<HashString>();
      if (PyObject* value = component->ReadAttributeForReflection(name.GetCString()))
        out = Variant(value, GetMeta<PyObjectWrapper>(), false);
      return out;
    }

    // (value, attribute name): sets the attribute on the component's instance.
    Variant& PythonPropertySetter(Variant& out, void* context, const VariantRef* args, int count)
    {
      out = Variant();
      PyScriptComponent* component = AsScriptComponent(context);
      if (!component || !component->GetInstance())
        return out;
      if (count < 2)
      {
        GF_ERROR("Glimmerfen::PythonPropertySetter", "A script component attribute is set with its value and its name.");
        return out;
      }
      HashString name = args[1].GetValue<HashString>();
      Python::PyRef value(Python::VariantToPyObject(args[0]));
      // The order matters: a null value must not reach PyObject_SetAttrString, which would take it
      // as a request to delete the attribute, and a null name has no attribute to set.
      if (!value || !name.GetCString() ||
          PyObject_SetAttrString(component->GetInstance(), name.GetCString(), value.Get()) < 0)
        Python::ReportPythonError();
      return out;
    }

    // The "GameObjectComposition" property named after a script component type.
    Variant& ScriptComponentGetter(Variant& out, void* context, const VariantRef* args, int count)
    {
      out = Variant();
      auto* object = static_cast<GameObjectComposition*>(static_cast<Object*>(context));
      if (!object || count < 1)
        return out;
      // Property and component type share their name, so the name in args[0] is enough to find the
      // component; an object without one yields an empty Variant.
      Component* component = object->GetComponentByName(args[0].GetValue<HashString>());
      if (component)
        out = Variant(static_cast<Object*>(component), component->GetMeta(), false);
      return out;
    }

    // The argCount given here only goes into the signature; the wrappers above check the count
    // they receive themselves.
    MetaFunction MakeFunction(const char* name, MetaFunctionWrapper wrapper, int argCount)
    {
      MetaFunction function;
      function.m_name = name;
      function.m_signature.m_return = GetMeta<PyObjectWrapper>();
      function.m_signature.m_argCount = argCount;
      function.m_wrapper = wrapper;
      return function;
    }
  }

  namespace Python
  {
    // Misuse is reported and returns None, so the calling script goes on; if the report throws
    // instead, GuardedEntry turns it into a RuntimeError. After the checks the descriptor gets its
    // base, allocator and properties, then a property on GameObjectComposition, and is registered
    // last, when complete.
    PyObject* ModuleRegisterComponent(PyObject*, PyObject* args)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        if (PyTuple_GET_SIZE(args) != 2)
        {
          GF_ERROR(kRegister, "RegisterComponent( \"CompName\", CompType ) takes 2 args.");
          Py_RETURN_NONE;
        }
        HashString name = UnicodeToString(PyTuple_GET_ITEM(args, 0));
        PyObject* scriptClass = PyTuple_GET_ITEM(args, 1);
        MetaRegistry* registry = MetaRegistry::Get();
        MetaData* goc = GetMeta<GameObjectComposition>();
        MetaData* component = GetMeta<Component>();
        if (!registry || !goc || !component || !name.HasText())
        {
          GF_ERROR(kRegister, "Script components can only be registered once reflection is running.");
          Py_RETURN_NONE;
        }
        // The lookup goes by hash over the registry, so a name already held by another reflected
        // type is refused too, as is registering the same script component twice.
        if (registry->Find(name.GetHash()))
        {
          GF_ERROR(kRegister, "Can only have one meta declaration for script component %s. CHECK FOR .orig FILES!",
                   name.GetCString());
          Py_RETURN_NONE;
        }

        // The interned text lives until shut-down, as the descriptor's name must.
        ScriptComponentMeta* meta = GF_NEW(ScriptComponentMeta)(name.GetCString(), scriptClass);
        meta->SetKind(KindScriptComponent);
        meta->SetIsComponent(true);
        meta->SetBase(component);
        meta->AddConversion(component, [](void* instance) -> void* {
          return instance ? static_cast<Component*>(static_cast<Object*>(instance)) : nullptr;
        });
        g_typeBeingRegistered = meta;
        // The allocator has to be constructed inside this call, while the slot is set; it copies
        // the pointer, so clearing the slot afterwards does not affect it.
        MetaCreator::AddAllocator<PyScriptComponent, ScriptComponentAllocator>(*meta);
        g_typeBeingRegistered = nullptr;

        Meta::PropertyHolder* holder = MetaCreator::AddPropertyHolder(*meta);
        MetaData* wrapper = GetMeta<PyObjectWrapper>();
        // Only the class's own dictionary is read, so attributes inherited from a Python base
        // class get no property here. For a class Door with speed = 2.0 and a method Open, the
        // keys include "speed" and "Open", and also entries such as "__module__".
        PyObject* classDict = PyObject_GetAttrString(scriptClass, "__dict__");
        PyRef dictRef(classDict);
        PyRef items(classDict ? PyMapping_Items(classDict) : nullptr);
        // Without a readable dictionary the type is still registered, just without attribute
        // properties.
        if (!items)
          PyErr_Clear();
        for (Py_ssize_t i = 0; items && i < PyList_GET_SIZE(items.Get()); ++i)
        {
          PyObject* key = PyTuple_GET_ITEM(PyList_GET_ITEM(items.Get(), i), 0);
          if (!PyUnicode_Check(key))
            continue;
          const char* attribute = PyUnicode_AsUTF8(key);
          if (!attribute)
          {
            PyErr_Clear();
            continue;
          }
          // The name passed on is the interned copy, not the Python string's buffer, which ends
          // with its key.
          holder->AddProperty(HashString(attribute).GetCString(), wrapper, static_cast<int>(sizeof(PyObject*)),
                              MakeFunction("PythonPropertyGetter", &PythonPropertyGetter, 0),
                              MakeFunction("PythonPropertySetter", &PythonPropertySetter, 2));
        }
        // Registering "Door" gives GameObjectComposition a property "Door" that can be read but
        // not set, since its setter is unbound.
        MetaCreator::AddPropertyHolder(*goc)->AddProperty(meta->GetName(), meta, static_cast<int>(sizeof(void*)),
                                                          MakeFunction("ScriptComponentGetter", &ScriptComponentGetter, 0),
                                                          MetaFunction::Unbound());
        meta->Register(static_cast<int>(sizeof(PyScriptComponent)));
        Py_RETURN_NONE;
      });
    }
  }
}
