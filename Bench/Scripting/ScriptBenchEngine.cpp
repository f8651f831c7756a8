/*
 * Brings up the interpreter, the type registry and one game object for the script benchmarks, and
 * takes them down again. The object is shared through a single pointer, so benchmarks may use it
 * only between start and stop.
 */
#include "ScriptBenchEngine.h"

#include <vector>

#include "Core/ComponentProperty.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/Space.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptingTypes.h"
#include "Utilities/Allocator.h"

namespace ScriptBench
{
  namespace
  {
    GameObjectComposition* g_object = nullptr;

    std::span<const MetaListEntry> Types()
    {
      // Static because the returned span only views the vector, which must outlive the call.
      static const std::vector<MetaListEntry> kTypes =
          JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes()}, {MetaEntry<BenchTarget>("BenchTarget")});
      return kTypes;
    }
  }

  // Looks up the registered type, so StartEngine registers the types before it creates a
  // BenchTarget.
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
    AddComponentProperty<BenchTarget>("BenchTarget");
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
    // Scripts leave handles and functions in __main__; clearing it drops those references while
    // the object, the types and the interpreter still exist.
    if (PyObject* main = PyImport_AddModule("__main__"))
      PyDict_Clear(PyModule_GetDict(main));
    // Collected first, since removing a component while walking the object's own container could
    // invalidate the iteration.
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
