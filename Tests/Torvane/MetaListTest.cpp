// The game's list of reflected types: its names and their order are fixed (stored levels,
// scripts and the release order rely on them), and every type a subsystem lists reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/CoreTypes.h"
#include "GameLogic/GameLogicTypes.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/MetaData.h"
#include "Meta/MetaTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Scripting/ScriptingTypes.h"
#include "Support/GfTest.h"
#include "Torvane/MetaList.h"

using namespace Glimmerfen;

namespace
{
  // The position in this table is the expected position in the game's list, so a new type has to
  // be entered at the same index in both.
  const char* const kGameTypeNames[] = {
      "int", "char", "unsigned", "bool", "float", "cstr", "void", "double", "long", "unsigned __int64",
      "BasicTestClass", "MetaFunction", "Variant", "VariantRef", "Object", "ObjectHandle", "GameClock",
      "WinGameClock", "ScriptResourceFactory", "HashString", "ResourceFactoryBase", "DataBank", "Core", "Space",
      "InputDevice", "Gamepad", "KeyboardDevice", "ResourceBase", "Vector3", "Normal3", "Point3", "Ray3",
      "AABB", "PyObjectWrapper", "NotDeletableHandle", "GfColor", "Component", "GameObjectComposition",
      "WindowConfig", "GraphicsConfig", "GlobalConfig", "AudioConfig", "PyScriptComponent", "Transform",
      "DrawComponent", "BitmapComponent", "Light", "Camera", "CameraController", "OrbitController", "Skeleton",
      "ParticleEmitter", "SoundEmitterComponent", "SoundListenerComponent", "MotionEmitterComponent",
      "MotionListenerComponent", "PhysicsComponent", "ButtonComponent", "SpawnPoint", "Spawner",
      "FollowComponent", "AIGroup", "AISubSystem", "BaseEvent", "UpdateEvent", "KeyEvent", "FrameChangeEvent",
      "DatabankChangeEvent", "PyObjectEvent", "MouseEvent", "WindowEvent", "CollisionEvent", "TimerEvent",
      "HardwareInputEvent", "HardwareInputConnectionEvent", "CoreUpdateMsgPerformanceEvent",
      "ComponentLifetimeEvent", "LevelStartedEvent", "CreateSoundEmitterEvent", "DestroySoundEmitterEvent",
      "ScriptEvent", "CoreInitializationEvent", "CreateSoundListenerEvent", "DestroySoundListenerEvent",
      "CreateMotionEmitterEvent", "DestroyMotionEmitterEvent", "CreateMotionListenerEvent",
      "DestroyMotionListenerEvent", "SetSoundStateEvent", "PlaySoundEvent", "UpdateRTPCEvent",
      "PostSoundTriggerEvent", "PhysicsTriggerCollidedEvent", "InterpolationCompleteEvent",
      "CollisionStartedEvent", "CollisionPersistedEvent", "CollisionEndedEvent", "PhysicsPerformanceEvent",
      "StartGameEvent", "PauseGameEvent", "ResumeGameEvent", "RestartGameEvent", "MuteMusicEvent",
      "ToggleFullscreenEvent", "QuitGameEvent", "GraphicsEvent", "GraphicsPerformanceEvent", "SuperSystem",
      "WindowSuperSystem", "Factory", "ResourceManager", "ScriptingSuperSystem", "AudioSuperSystem",
      "GraphicsSuperSystem", "InputSuperSystem", "PropertyInterpolator", "InterpolationSystem", "SubSystem",
      "SceneRenderSystem", "GuiRenderSystem", "PostProcessSystem", "BitmapRenderSystem", "DebugRenderSystem",
      "ParticleRenderSystem", "PhysicsSubSystem",
  };

  struct SubsystemList
  {
    const char* subsystem;
    MetaTypeList (*types)();
  };
  // A subsystem that gains a type list needs a row here. Without it, its registered types count as
  // unlisted, and the test for names without a registration fails on them.
  const SubsystemList kSubsystemLists[] = {
      {"Meta", &MetaTypes},         {"Math", &MathTypes},           {"Core", &CoreTypes},
      {"Scripting", &ScriptingTypes}, {"Graphics", &GraphicsTypes}, {"Physics", &PhysicsTypes}, {"GameLogic", &GameLogicTypes}};

  // Returns a pointer into the list itself, not a copy, because the caller derives the entry's
  // position from that address. Null means that the game's list lacks the name.
  const MetaListEntry* FindInGameList(const char* name)
  {
    for (const MetaListEntry& entry : GetMetaList())
      if (std::strcmp(entry.name, name) == 0)
        return &entry;
    return nullptr;
  }
}

TEST(MetaList, HoldsTheGamesTypeNamesInTheirOrder)
{
  const std::span<const MetaListEntry> list = GetMetaList();
  // This has to stop the test: the loop runs to the list's size and would read past the end of
  // kGameTypeNames if the list were longer.
  ASSERT_EQ(list.size(), std::size(kGameTypeNames));
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_STREQ(list[i].name, kGameTypeNames[i]) << "at " << i;
  // Checked here because the test main fails a test only for untaken reports at error level or
  // above; a lesser one would go unnoticed.
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

// A type joins the game by its subsystem's list alone: its slot and registration are the ones
// the subsystem gives, and each subsystem's list keeps the game's order.
TEST(MetaList, DrawsEveryTypeOfEverySubsystemListWithItsRegistration)
{
  for (const SubsystemList& subsystem : kSubsystemLists)
  {
    SCOPED_TRACE(subsystem.subsystem);
    // Starting at -1 lets a subsystem's first type sit at position 0, as "int" does.
    std::ptrdiff_t previous = -1;
    for (const MetaListEntry& entry : subsystem.types())
    {
      SCOPED_TRACE(entry.name);
      const MetaListEntry* inGame = FindInGameList(entry.name);
      // The lines below dereference the entry, so a missing name ends the test here, with the
      // subsystem and the type named by the traces.
      ASSERT_NE(inGame, nullptr);
      // Comparing the pointers, not what they point to, shows that the game's list uses the
      // subsystem's own slot and registration.
      EXPECT_EQ(inGame->slot, entry.slot);
      EXPECT_EQ(inGame->registration, entry.registration);
      EXPECT_NE(entry.registration, nullptr);
      const std::ptrdiff_t position = inGame - GetMetaList().data();
      // Gaps are allowed, since types of other subsystems may lie between, but the position must
      // grow strictly. A subsystem listing Vector3 (position 28) before HashString (position 19)
      // fails, and so does one that lists the same name twice.
      EXPECT_GT(position, previous) << "out of the game's order";
      previous = position;
    }
  }
}

// Names no subsystem lists yet keep a descriptor with the name only.
TEST(MetaList, TypesNotBuiltYetHaveTheirNameOnly)
{
  std::vector<std::string> listed;
  for (const SubsystemList& subsystem : kSubsystemLists)
    for (const MetaListEntry& entry : subsystem.types())
      listed.push_back(entry.name);
  unsigned namesOnly = 0;
  for (const MetaListEntry& entry : GetMetaList())
  {
    const bool isListed = std::find(listed.begin(), listed.end(), entry.name) != listed.end();
    // The equality checks both directions: a listed type must have a registration, and an unlisted
    // one must not. The slot follows the same rule.
    EXPECT_EQ(entry.registration == nullptr, !isListed) << entry.name;
    EXPECT_EQ(entry.slot == nullptr, !isListed) << entry.name;
    namesOnly += isListed ? 0 : 1;
  }
  // The sum catches what the loop cannot see. A name listed by two subsystems is counted twice in
  // listed but stands once in the game's list, so the total comes out one too high.
  EXPECT_EQ(namesOnly + listed.size(), std::size(kGameTypeNames));
}

// Registration changes state shared by the whole process, so the test releases the types again
// before it ends.
TEST(MetaList, RegistersCleanlyAndReleasesEveryDescriptor)
{
  RegisterMetaTypes(GetMetaList());
  EXPECT_TRUE(GfTest::TakeReports().empty());
  // This covers the names without a registration too: they must still be found by name.
  for (const char* name : kGameTypeNames)
    EXPECT_NE(GetMetaByName(name), nullptr) << name;
  EXPECT_STREQ(GetMeta<Vector3>()->GetName(), "Vector3");
  EXPECT_STREQ(GetMeta<ScriptingSuperSystem>()->GetName(), "ScriptingSuperSystem");
  EXPECT_TRUE(GetMetaByName("int")->HasPyObjectConverter());
  ReleaseMetaTypes();
  // After the release the typed lookup must give null, not a pointer to the descriptor it returned
  // before.
  EXPECT_EQ(GetMeta<Vector3>(), nullptr);
}
