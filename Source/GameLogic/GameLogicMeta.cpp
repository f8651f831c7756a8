// What scripts and documents see of the game's own components and events.
#include "Core/ComponentProperty.h"
#include "Core/GameObjectComposition.h"
#include "GameLogic/AIGroup.h"
#include "GameLogic/AISubSystem.h"
#include "GameLogic/ButtonComponent.h"
#include "GameLogic/FollowComponent.h"
#include "GameLogic/GameFlowEvents.h"
#include "GameLogic/SpawnPoint.h"
#include "GameLogic/Spawner.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // The two target lists and the plane factor are not published as members; scripts change them
  // through the add, remove and SetXYPlaneMode methods. The published names are separate string
  // literals, so renaming a C++ member does not change what documents and scripts use.
  void FollowComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<FollowComponent>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&FollowComponent::m_offset>("m_offset")
      .Member<&FollowComponent::m_target>("m_target")
      .Member<&FollowComponent::m_rotOffset>("m_rotOffset")
      .Member<&FollowComponent::m_look>("m_look")
      .Member<&FollowComponent::m_interpolateSpeed>("m_interpolateSpeed")
      .Member<&FollowComponent::m_pullOutAmount>("m_pullOutAmount")
      .Member<&FollowComponent::m_zMin>("m_zMin")
      .Member<&FollowComponent::m_zMax>("m_zMax")
      .Method<&FollowComponent::SetFollowTargetByName>("SetFollowTargetByName")
      .Method<&FollowComponent::SetFollowOffset>("SetFollowOffset")
      .Method<&FollowComponent::GetFollowTargetName>("GetFollowTargetName")
      .Method<&FollowComponent::MatchTransform>("MatchTransform")
      .Method<&FollowComponent::GetFollowOffset>("GetFollowOffset")
      .Method<&FollowComponent::GetInterpSpeed>("GetInterpSpeed")
      .Method<&FollowComponent::SetInterpSpeed>("SetInterpSpeed")
      .Method<&FollowComponent::ChangeFocus>("ChangeFocus")
      .Method<&FollowComponent::AddFollowTarget>("AddFollowTarget")
      .Method<&FollowComponent::RemoveFollowTarget>("RemoveFollowTarget")
      .Method<&FollowComponent::AddLookTarget>("AddLookTarget")
      .Method<&FollowComponent::RemoveLookTarget>("RemoveLookTarget")
      .Method<&FollowComponent::RemoveAllFollowTargets>("RemoveAllFollowTargets")
      .Method<&FollowComponent::RemoveAllLookTargets>("RemoveAllLookTargets")
      .Method<&FollowComponent::SetXYPlaneMode>("SetXYPlaneMode")
      .Method<&FollowComponent::GetAveragedPosition>("GetAveragedPosition")
      .Register();
    // The component classes here each end with this call, under the name they also have in
    // GameLogicTypes; the subsystem and the events do not make it.
    AddComponentProperty<FollowComponent>("FollowComponent");
  }

  // Registered as a subsystem rather than a component, with no members or methods published and no
  // component property.
  void AISubSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<AISubSystem>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }

  // A document can set only the group; the siblings are available to scripts through the two
  // methods.
  void AIGroup::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<AIGroup>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&AIGroup::m_group>("m_group")
      .Method<&AIGroup::GetSibling>("GetSibling")
      .Method<&AIGroup::NumSiblings>("NumSiblings")
      .Register();
    AddComponentProperty<AIGroup>("AIGroup");
  }

  // No data members are published, so the links to the previous and next button have to be made by
  // calling SetPrev and SetNext.
  void ButtonComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ButtonComponent>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Method<&ButtonComponent::SetPrev>("SetPrev")
      .Method<&ButtonComponent::SetNext>("SetNext")
      .Method<&ButtonComponent::GetPrev>("GetPrev")
      .Method<&ButtonComponent::GetNext>("GetNext")
      .Method<&ButtonComponent::SetSelected>("SetSelected")
      .Method<&ButtonComponent::DispatchMenuEvent>("DispatchMenuEvent")
      .Register();
    AddComponentProperty<ButtonComponent>("ButtonComponent");
  }

  // Scripts can hold or release a spawner through SetIsActive, but its trigger state and list of
  // released enemies are not published. The published m_spawnCount is the live counter that
  // SpawnStep lowers, so a read during play gives the releases still to come, not the configured
  // total.
  void Spawner::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Spawner>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&Spawner::m_targetName>("m_targetName")
      .Member<&Spawner::m_targetName2>("m_targetName2")
      .Member<&Spawner::m_targetName3>("m_targetName3")
      .Member<&Spawner::m_targetName4>("m_targetName4")
      .Member<&Spawner::m_spawnCount>("m_spawnCount")
      .Member<&Spawner::m_spawnDelay>("m_spawnDelay")
      .Member<&Spawner::m_activationDistance>("m_activationDistance")
      .Member<&Spawner::m_safetyZoneDistance>("m_safetyZoneDistance")
      .Member<&Spawner::m_outOfEnemiesAmount>("m_outOfEnemiesAmount")
      .Member<&Spawner::m_active>("m_active")
      .Method<&Spawner::SetIsActive>("SetIsActive")
      .Method<&Spawner::GetIsActive>("GetIsActive")
      .Register();
    AddComponentProperty<Spawner>("Spawner");
  }

  // Only the settings are published. The cool-down timer and CanSpawn stay on the C++ side, where
  // Spawner asks the point for permission.
  void SpawnPoint::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SpawnPoint>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&SpawnPoint::m_enabled>("m_enabled")
      .Member<&SpawnPoint::m_spawnDelay>("m_spawnDelay")
      .Member<&SpawnPoint::m_spawnFile>("m_spawnFile")
      .Register();
    AddComponentProperty<SpawnPoint>("SpawnPoint");
  }

  // The game-flow events carry no members of their own.
  template <typename Self>
  void GameFlowEvent<Self>::RegisterMeta(MetaData& meta)
  {
    // Self is the concrete event, so each one registers as its own type with BaseEvent as its
    // base, and the GameFlowEvent layer between them does not appear. The "template" keyword is
    // required because the builder's type depends on Self.
    Meta::TypeBuilder<Self>(meta).template Base<BaseEvent>().Allocator().Copier().Register();
  }

  // The body of RegisterMeta is visible only in this source file, so each event needs an explicit
  // instantiation here, placed after that body. A new game-flow event without such a line would
  // fail to link as soon as its RegisterMeta is used elsewhere.
  template class GameFlowEvent<StartGameEvent>;
  template class GameFlowEvent<PauseGameEvent>;
  template class GameFlowEvent<ResumeGameEvent>;
  template class GameFlowEvent<RestartGameEvent>;
  template class GameFlowEvent<MuteMusicEvent>;
  template class GameFlowEvent<ToggleFullscreenEvent>;
  template class GameFlowEvent<QuitGameEvent>;
}
