#include "ScriptBenchEngine.h"

#include <vector>

#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Space.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypeList.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptEvent.h"
#include "Utilities/Allocator.h"

namespace ScriptBench
{
  namespace
  {
    GameObjectComposition* g_object = nullptr;

    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes = Meta::WithBasicTypes({
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<Object>("Object"),
        MetaEntry<ObjectHandle>("ObjectHandle"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
        MetaEntry<DataBank>("DataBank"),
        MetaEntry<Space>("Space"),
        MetaEntry<Vector3>("Vector3"),
        MetaEntry<PyObjectWrapper>("PyObjectWrapper"),
        MetaEntry<Component>("Component"),
        MetaEntry<GameObjectComposition>("GameObjectComposition"),
        MetaEntry<BenchTarget>("BenchTarget"),
        MetaEntry<BaseEvent>("BaseEvent"),
        MetaEntry<UpdateEvent>("UpdateEvent"),
        MetaEntry<ScriptEvent>("ScriptEvent"),
      });
      return kTypes;
    }
  }

  BenchTarget::BenchTarget() { SetMeta(::Glimmerfen::GetMeta<BenchTarget>()); }

  void BenchTarget::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<BenchTarget>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&BenchTarget::m_speed>("m_speed")
      .Property<&BenchTarget::GetSpeed, &BenchTarget::SetSpeed>("Speed", "GetSpeed", "SetSpeed")
      .Register();
    Meta::TypeBuilder<GameObjectComposition>(*::Glimmerfen::GetMeta<GameObjectComposition>())
      .ReadOnlyProperty<&ComponentGetter<BenchTarget>>("BenchTarget", "ComponentGetter");
  }

  void StartEngine()
  {
    Python::StartInterpreter();
    RegisterMetaTypes(Types());
    g_object = GF_NEW(GameObjectComposition)();
    g_object->SetName(HashString("Bench"));
    g_object->AddChild(GF_NEW(BenchTarget)());
  }

  void StopEngine()
  {
    if (PyObject* main = PyImport_AddModule("__main__"))
      PyDict_Clear(PyModule_GetDict(main));
    std::vector<Component*> components;
    for (const auto& entry : g_object->GetComponents())
      components.push_back(entry.second);
    for (Component* component : components)
    {
      g_object->RemoveComponent(component);
      GF_DELETE(component);
    }
    GF_DELETE(g_object);
    Python::StopInterpreter();
    ReleaseMetaTypes();
  }

  GameObjectComposition* GetObject() { return g_object; }
}
