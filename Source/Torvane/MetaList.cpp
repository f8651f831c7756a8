#include "Torvane/MetaList.h"

#include <vector>

#include "Core/CoreTypes.h"
#include "GameLogic/GameLogicTypes.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Scripting/ScriptingTypes.h"

namespace Glimmerfen
{
  namespace
  {
    // Every type the game reflects, in the order its types are created, registered and released.
    // A type's registration comes from the list of the subsystem that builds it; a name no list
    // holds yet keeps a descriptor with its name only.
    constexpr const char* kTypeNames[] = {
        "int",
        "char",
        "unsigned",
        "bool",
        "float",
        "cstr",
        "void",
        "double",
        "long",
        "unsigned __int64",
        "BasicTestClass",
        "MetaFunction",
        "Variant",
        "VariantRef",
        "Object",
        "ObjectHandle",
        "GameClock",
        "WinGameClock",
        "ScriptResourceFactory",
        "HashString",
        "ResourceFactoryBase",
        "DataBank",
        "Core",
        "Space",
        "InputDevice",
        "Gamepad",
        "KeyboardDevice",
        "ResourceBase",
        "Vector3",
        "Normal3",
        "Point3",
        "Ray3",
        "AABB",
        "PyObjectWrapper",
        "NotDeletableHandle",
        "GfColor",
        "Component",
        "GameObjectComposition",
        "WindowConfig",
        "GraphicsConfig",
        "GlobalConfig",
        "AudioConfig",
        "PyScriptComponent",
        "Transform",
        "DrawComponent",
        "BitmapComponent",
        "Light",
        "Camera",
        "CameraController",
        "OrbitController",
        "Skeleton",
        "ParticleEmitter",
        "SoundEmitterComponent",
        "SoundListenerComponent",
        "MotionEmitterComponent",
        "MotionListenerComponent",
        "PhysicsComponent",
        "ButtonComponent",
        "SpawnPoint",
        "Spawner",
        "FollowComponent",
        "AIGroup",
        "AISubSystem",
        "BaseEvent",
        "UpdateEvent",
        "KeyEvent",
        "FrameChangeEvent",
        "DatabankChangeEvent",
        "PyObjectEvent",
        "MouseEvent",
        "WindowEvent",
        "CollisionEvent",
        "TimerEvent",
        "HardwareInputEvent",
        "HardwareInputConnectionEvent",
        "CoreUpdateMsgPerformanceEvent",
        "ComponentLifetimeEvent",
        "LevelStartedEvent",
        "CreateSoundEmitterEvent",
        "DestroySoundEmitterEvent",
        "ScriptEvent",
        "CoreInitializationEvent",
        "CreateSoundListenerEvent",
        "DestroySoundListenerEvent",
        "CreateMotionEmitterEvent",
        "DestroyMotionEmitterEvent",
        "CreateMotionListenerEvent",
        "DestroyMotionListenerEvent",
        "SetSoundStateEvent",
        "PlaySoundEvent",
        "UpdateRTPCEvent",
        "PostSoundTriggerEvent",
        "PhysicsTriggerCollidedEvent",
        "InterpolationCompleteEvent",
        "CollisionStartedEvent",
        "CollisionPersistedEvent",
        "CollisionEndedEvent",
        "PhysicsPerformanceEvent",
        "StartGameEvent",
        "PauseGameEvent",
        "ResumeGameEvent",
        "RestartGameEvent",
        "MuteMusicEvent",
        "ToggleFullscreenEvent",
        "QuitGameEvent",
        "GraphicsEvent",
        "GraphicsPerformanceEvent",
        "SuperSystem",
        "WindowSuperSystem",
        "Factory",
        "ResourceManager",
        "ScriptingSuperSystem",
        "AudioSuperSystem",
        "GraphicsSuperSystem",
        "InputSuperSystem",
        "PropertyInterpolator",
        "InterpolationSystem",
        "SubSystem",
        "SceneRenderSystem",
        "GuiRenderSystem",
        "PostProcessSystem",
        "BitmapRenderSystem",
        "DebugRenderSystem",
        "ParticleRenderSystem",
        "PhysicsSubSystem",
    };
    static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == 125, "the game reflects 125 types");
  }

  std::span<const MetaListEntry> GetMetaList()
  {
    static const std::vector<MetaListEntry> kMetaList =
        OrderMetaTypeLists(kTypeNames, {MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes(), GraphicsTypes(), PhysicsTypes(), GameLogicTypes()});
    return kMetaList;
  }
}
