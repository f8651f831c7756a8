/*
 * Holds the types the game reflects in one constant table and hands it out as a read-only span.
 * WinMain passes that span to RegisterMetaTypes before it calls CreateSystems, so registration
 * comes before any system looks up its own type to publish itself. Entries take three forms: a C++
 * type with an explicit registration function, a C++ type with only its name, and a name alone. An
 * entry's place matters as much as its content, because the table's order is the order in which
 * types are handled.
 */
#include "Torvane/MetaList.h"

#include <cstdint>

#include "Core/AudioConfig.h"
#include "Core/BaseEvent.h"
#include "Core/Component.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/GameClock.h"
#include "Core/GameObjectComposition.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/InterpolationSystem.h"
#include "Core/Object.h"
#include "Core/ObjectHandle.h"
#include "Core/PropertyInterpolator.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Core/WinGameClock.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Meta/BasicTestClass.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyScriptComponent.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptResource.h"
#include "Scripting/ScriptingSuperSystem.h"

namespace Glimmerfen
{
  // A type joins with its registration once it is built: MetaEntry<Type>("Type"). Until then
  // MetaEntry("Type") gives it a descriptor with its name only.
  std::span<const MetaListEntry> GetMetaList()
  {
    // The order is neither alphabetical nor grouped by kind: HashString stands between
    // ScriptResourceFactory and ResourceFactoryBase, and KeyEvent between two typed events.
    // Sorting the table would therefore change the order of registration. When a name-only entry
    // gains its type, as in MetaEntry("Camera") becoming MetaEntry<Camera>("Camera"), it keeps its
    // place and the type's header joins the includes. Built-in types and HashString name their
    // Meta::Register function; the other typed entries leave it out. The reflected name can differ
    // from the C++ one: uint64_t appears as "unsigned __int64" and const char* as "cstr".
    static const MetaListEntry kMetaList[] = {
        MetaEntry<int>("int", &Meta::RegisterInt),
        MetaEntry<char>("char", &Meta::RegisterChar),
        MetaEntry<unsigned>("unsigned", &Meta::RegisterUnsigned),
        MetaEntry<bool>("bool", &Meta::RegisterBool),
        MetaEntry<float>("float", &Meta::RegisterFloat),
        MetaEntry<const char*>("cstr", &Meta::RegisterCStr),
        MetaEntry<void>("void", &Meta::RegisterVoid),
        MetaEntry<double>("double", &Meta::RegisterDouble),
        MetaEntry<Meta::ReflectedLong>("long", &Meta::RegisterLong),
        MetaEntry<uint64_t>("unsigned __int64", &Meta::RegisterUInt64),
        MetaEntry<BasicTestClass>("BasicTestClass"),
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<Object>("Object"),
        MetaEntry<ObjectHandle>("ObjectHandle"),
        MetaEntry<GameClock>("GameClock"),
        MetaEntry<WinGameClock>("WinGameClock"),
        MetaEntry<ScriptResourceFactory>("ScriptResourceFactory"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
        MetaEntry<ResourceFactoryBase>("ResourceFactoryBase"),
        MetaEntry<DataBank>("DataBank"),
        MetaEntry<Core>("Core"),
        MetaEntry<Space>("Space"),
        MetaEntry("InputDevice"),
        MetaEntry("Gamepad"),
        MetaEntry("KeyboardDevice"),
        MetaEntry<ResourceBase>("ResourceBase"),
        MetaEntry<Vector3>("Vector3"),
        MetaEntry<Normal3>("Normal3"),
        MetaEntry<Point3>("Point3"),
        MetaEntry<Ray3>("Ray3"),
        MetaEntry<AABB>("AABB"),
        MetaEntry<PyObjectWrapper>("PyObjectWrapper"),
        MetaEntry("NotDeletableHandle"),
        MetaEntry<GfColor>("GfColor"),
        MetaEntry<Component>("Component"),
        MetaEntry<GameObjectComposition>("GameObjectComposition"),
        MetaEntry<WindowConfig>("WindowConfig"),
        MetaEntry<GraphicsConfig>("GraphicsConfig"),
        MetaEntry<GlobalConfig>("GlobalConfig"),
        MetaEntry<AudioConfig>("AudioConfig"),
        MetaEntry<PyScriptComponent>("PyScriptComponent"),
        MetaEntry<Transform>("Transform"),
        MetaEntry("DrawComponent"),
        MetaEntry("BitmapComponent"),
        MetaEntry("Light"),
        MetaEntry("Camera"),
        MetaEntry("CameraController"),
        MetaEntry("OrbitController"),
        MetaEntry("Skeleton"),
        MetaEntry("ParticleEmitter"),
        MetaEntry("SoundEmitterComponent"),
        MetaEntry("SoundListenerComponent"),
        MetaEntry("MotionEmitterComponent"),
        MetaEntry("MotionListenerComponent"),
        MetaEntry("PhysicsComponent"),
        MetaEntry("ButtonComponent"),
        MetaEntry("SpawnPoint"),
        MetaEntry("Spawner"),
        MetaEntry("FollowComponent"),
        MetaEntry("AIGroup"),
        MetaEntry("AISubSystem"),
        MetaEntry<BaseEvent>("BaseEvent"),
        MetaEntry<UpdateEvent>("UpdateEvent"),
        MetaEntry("KeyEvent"),
        MetaEntry<FrameChangeEvent>("FrameChangeEvent"),
        MetaEntry<DatabankChangeEvent>("DatabankChangeEvent"),
        MetaEntry<PyObjectEvent>("PyObjectEvent"),
        MetaEntry("MouseEvent"),
        MetaEntry("WindowEvent"),
        MetaEntry<CollisionEvent>("CollisionEvent"),
        MetaEntry<TimerEvent>("TimerEvent"),
        MetaEntry("HardwareInputEvent"),
        MetaEntry("HardwareInputConnectionEvent"),
        MetaEntry<CoreUpdateMsgPerformanceEvent>("CoreUpdateMsgPerformanceEvent"),
        MetaEntry<ComponentLifetimeEvent>("ComponentLifetimeEvent"),
        MetaEntry<LevelStartedEvent>("LevelStartedEvent"),
        MetaEntry("CreateSoundEmitterEvent"),
        MetaEntry("DestroySoundEmitterEvent"),
        MetaEntry<ScriptEvent>("ScriptEvent"),
        MetaEntry<CoreInitializationEvent>("CoreInitializationEvent"),
        MetaEntry("CreateSoundListenerEvent"),
        MetaEntry("DestroySoundListenerEvent"),
        MetaEntry("CreateMotionEmitterEvent"),
        MetaEntry("DestroyMotionEmitterEvent"),
        MetaEntry("CreateMotionListenerEvent"),
        MetaEntry("DestroyMotionListenerEvent"),
        MetaEntry("SetSoundStateEvent"),
        MetaEntry("PlaySoundEvent"),
        MetaEntry("UpdateRTPCEvent"),
        MetaEntry("PostSoundTriggerEvent"),
        MetaEntry("PhysicsTriggerCollidedEvent"),
        MetaEntry<InterpolationCompleteEvent>("InterpolationCompleteEvent"),
        MetaEntry("CollisionStartedEvent"),
        MetaEntry("CollisionPersistedEvent"),
        MetaEntry("CollisionEndedEvent"),
        MetaEntry("PhysicsPerformanceEvent"),
        MetaEntry("StartGameEvent"),
        MetaEntry("PauseGameEvent"),
        MetaEntry("ResumeGameEvent"),
        MetaEntry("RestartGameEvent"),
        MetaEntry("MuteMusicEvent"),
        MetaEntry("ToggleFullscreenEvent"),
        MetaEntry("QuitGameEvent"),
        MetaEntry<GraphicsEvent>("GraphicsEvent"),
        MetaEntry<GraphicsPerformanceEvent>("GraphicsPerformanceEvent"),
        MetaEntry<SuperSystem>("SuperSystem"),
        MetaEntry("WindowSuperSystem"),
        MetaEntry<Factory>("Factory"),
        MetaEntry<ResourceManager>("ResourceManager"),
        MetaEntry<ScriptingSuperSystem>("ScriptingSuperSystem"),
        MetaEntry("AudioSuperSystem"),
        MetaEntry<GraphicsSuperSystem>("GraphicsSuperSystem"),
        MetaEntry("InputSuperSystem"),
        MetaEntry<PropertyInterpolator>("PropertyInterpolator"),
        MetaEntry<InterpolationSystem>("InterpolationSystem"),
        MetaEntry<SubSystem>("SubSystem"),
        MetaEntry("SceneRenderSystem"),
        MetaEntry("GuiRenderSystem"),
        MetaEntry("PostProcessSystem"),
        MetaEntry("BitmapRenderSystem"),
        MetaEntry("DebugRenderSystem"),
        MetaEntry("ParticleRenderSystem"),
        MetaEntry("PhysicsSubSystem"),
    };
    // The size of the array divided by the size of one entry gives the number of entries while
    // compiling. Losing one line in an edit gives 124 and pasting one twice gives 126, and either
    // stops the build. The check sees only the count: two swapped entries, a misspelled name, or
    // one entry lost while another is doubled still give 125. Adding a type on purpose means
    // changing both the number and the message.
    static_assert(sizeof(kMetaList) / sizeof(kMetaList[0]) == 125, "the game reflects 125 types");
    // The array converts to a span holding its address and its length of 125, without copying an
    // entry. The view stays valid after the return because the array is static; an ordinary local
    // array would be gone by then. Repeated calls view the same entries, and C++ initialises a
    // function-local static once even if two threads make the first call together.
    return kMetaList;
  }
}
