#include "GameLogic/SpawnPoint.h"

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/Transform.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  namespace
  {
    // Where every object a level can spawn is built once, out of sight, while the level starts.
    const Vector3 kOutOfSight(0.0f, 0.0f, -1000.0f);
  }

  SpawnPoint::SpawnPoint() { SetMeta(Glimmerfen::GetMeta<SpawnPoint>()); }

  void SpawnPoint::vInit()
  {
    ConnectMember(GetSpace(), "OnUpdate", this, &SpawnPoint::OnUpdate);
    ConnectMember(GetSpace(), "LevelStarted", this, &SpawnPoint::OnLevelStarted);
    if (Factory* factory = Core::GetSuperSystem<Factory>())
      factory->GetArchetype(m_spawnFile);
  }

  void SpawnPoint::OnUpdate(UpdateEvent* event)
  {
    if (event)
      m_timer += event->dt;
  }

  bool SpawnPoint::CanSpawn()
  {
    if (!m_enabled || m_spawnDelay > m_timer)
      return false;
    m_timer = 0.0f;
    return true;
  }

  // Building the spawn document once while the level starts loads everything it needs (meshes,
  // textures, scripts), so that the first real release does not stall a frame.
  void SpawnPoint::OnLevelStarted(LevelStartedEvent*)
  {
    Factory* factory = Core::GetSuperSystem<Factory>();
    Transform* transform = GetTransform();
    if (!factory || !transform)
      return;
    const ObjectHandle made =
      factory->CreateGameObjectAtPosition(m_spawnFile.GetCString(), GetSpace(), transform->GetWorldPosition() + kOutOfSight);
    if (made.IsValid())
      factory->MarkGocForDeletion(made);
  }
}
