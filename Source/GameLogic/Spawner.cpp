/*
 * Runs a wave of enemies from a first collision to the "OutOfEnemies" event. A collision with a
 * named object arms the spawner and records whom to keep away from; each update then prunes the
 * released list, checks whether the wave is over, and tries at most one release. The released list
 * ties these together: it decides the end of the wave and also blocks spawn points that have an
 * enemy close by.
 */
#include "GameLogic/Spawner.h"

#include <algorithm>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "GameLogic/SpawnPoint.h"
#include "Meta/MetaType.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Scripting/PyScriptComponent.h"
#include "Utilities/Random.h"

namespace Glimmerfen
{
  namespace
  {
    // Spawner objects collide in their own group, so that what they release does not hit them.
    constexpr unsigned kSpawnerGroup = 21;
    // Enemies farther than 1000 units from where the spawner started are lost for good.
    constexpr float kLostDistanceSquared = 1000000.0f;

    // Null, or an object of another kind, gives null, so callers can pass a resolved handle
    // straight in. The meta check is what makes the static_cast valid.
    GameObjectComposition* AsGameObject(Object* object)
    {
      return object && object->GetMeta() && object->GetMeta()->IsGameObjectComposition()
               ? static_cast<GameObjectComposition*>(object)
               : nullptr;
    }

    // A reactor core a script has handed to the player no longer counts as the spawner's enemy.
    bool IsPlayerOwned(GameObjectComposition* enemy)
    {
      if (!enemy->PyHasComponent("sReactorCore"))
        return false;
      // The component is found by name, so the cast confirms it is a script component before its
      // member is read.
      auto* core = dynamic_cast<PyScriptComponent*>(enemy->GetComponentByName("sReactorCore"));
      return core && core->GetScriptMember<bool>("bPlayerOwned");
    }
  }

  Spawner::Spawner() { SetMeta(Glimmerfen::GetMeta<Spawner>()); }

  void Spawner::vInit()
  {
    ConnectMember(GetSpace(), "OnUpdate", this, &Spawner::OnUpdate);
    // Collisions are listened for on the topmost ancestor, so the spawner may sit on a child of
    // the object that is touched.
    GameObjectComposition* top = GetOwner();
    while (top && top->GetParent().IsValid())
      top = AsGameObject(top->GetParentObject());
    if (!top)
      return;
    ConnectMember(static_cast<Object*>(top), "CollisionStarted", this, &Spawner::OnCollisionStarted);
    m_initialCount = m_spawnCount;
    if (PhysicsComponent* physics = top->GetComponent<PhysicsComponent>())
      physics->JoinGroup(kSpawnerGroup);
    // Taken once, so the lost distance is measured from here even if the spawner moves later.
    if (Transform* transform = GetTransform())
      m_startPosition = transform->GetWorldPosition();
  }

  void Spawner::OnCollisionStarted(CollisionStartedEvent* event)
  {
    Object* other = event ? event->m_parent.Get() : nullptr;
    if (!other)
      return;
    for (const HashString* name : {&m_targetName, &m_targetName2, &m_targetName3, &m_targetName4})
    {
      // An unused second, third or fourth name is skipped, so it cannot match an unnamed object.
      if (name != &m_targetName && !name->HasText())
        continue;
      if (other->GetName() == *name)
      {
        // A later touch by another named object replaces the target, while the trigger stays set.
        m_matchedName = *name;
        m_triggered = true;
        return;
      }
    }
  }

  void Spawner::ForgetLostEnemies()
  {
    Factory* factory = Core::GetSuperSystem<Factory>();
    // The index advances only when nothing is erased, because erasing moves the next entry into
    // the same slot: removing B from A, B, C puts C at index 1.
    for (std::size_t i = 0; i < m_released.size();)
    {
      GameObjectComposition* enemy = AsGameObject(m_released[i].Get());
      bool forget = !enemy;
      // Ownership is tested before distance, so an enemy the player owns is dropped from the list
      // but not deleted, however far away it is.
      if (enemy && IsPlayerOwned(enemy))
        forget = true;
      else if (enemy)
      {
        Transform* transform = enemy->FindComponent<Transform>();
        if (transform && Vector3Utils::DistanceSquared(transform->GetWorldPosition(), m_startPosition) > kLostDistanceSquared)
        {
          forget = true;
          if (factory)
            factory->MarkGocForDeletion(m_released[i]);
        }
      }
      if (forget)
        m_released.erase(m_released.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }

  void Spawner::OnUpdate(UpdateEvent* event)
  {
    // Pruning comes first so that the count tested below leaves out enemies that are already gone.
    ForgetLostEnemies();
    if (!m_outOfEnemiesSent && m_spawnCount == 0 && m_released.size() <= m_outOfEnemiesAmount)
    {
      // Set before dispatching, so a handler that leads back here cannot send the event again.
      // With m_outOfEnemiesAmount at 2, it goes out while two enemies are still alive.
      m_outOfEnemiesSent = true;
      ComponentLifetimeEvent empty(ObjectHandle(), nullptr);
      DispatchEvent("OutOfEnemies", &empty, 0.0f);
    }
    if (m_spawnCount > 0)
    {
      m_timer += event ? event->dt : 0.0f;
      SpawnStep();
    }
  }

  bool Spawner::TooClose(const Vector3& point, const Vector3& target) const
  {
    if (Vector3Utils::Distance(point, target) < m_safetyZoneDistance)
      return true;
    for (const ObjectHandle& released : m_released)
    {
      GameObjectComposition* enemy = AsGameObject(released.Get());
      Transform* transform = enemy ? enemy->FindComponent<Transform>() : nullptr;
      if (transform && Vector3Utils::Distance(point, transform->GetTranslation()) < m_safetyZoneDistance)
        return true;
    }
    return false;
  }

  void Spawner::SpawnStep()
  {
    // The zero test also protects the unsigned count from wrapping below, since SpawnStep is
    // public and can be called outside OnUpdate.
    if (!m_triggered || m_spawnCount == 0 || !m_active)
      return;
    if (m_spawnDelay > m_timer)
      return;
    // Subtracting keeps the remainder: with a delay of 2 and a timer at 2.5, 0.5 counts toward the
    // next release. The delay is spent even if no point turns out to be usable.
    m_timer -= m_spawnDelay;

    Factory* factory = Core::GetSuperSystem<Factory>();
    GameObjectComposition* owner = GetOwner();
    if (!factory || !owner)
      return;
    GameObjectComposition* target = AsGameObject(factory->GetHandleByName(m_matchedName).Get());
    Transform* targetTransform = target ? target->FindComponent<Transform>() : nullptr;
    if (!targetTransform)
      return;
    const Vector3 targetPosition = targetTransform->GetTranslation();

    // Only direct children of the owner are searched, not deeper descendants.
    std::vector<SpawnPoint*> candidates;
    for (const auto& [nameHash, children] : owner->GetChildren())
      for (const GameObjectComposition::Child& child : children)
        if (GameObjectComposition* object = AsGameObject(child.handle.Get()))
          if (SpawnPoint* point = object->FindComponent<SpawnPoint>())
            candidates.push_back(point);

    SpawnPoint* chosen = nullptr;
    while (!chosen && !candidates.empty())
    {
      const std::size_t index = static_cast<std::size_t>(Utils::Rand()) % candidates.size();
      SpawnPoint* point = candidates[index];
      Transform* pointTransform = point->GetOwner() ? point->GetOwner()->FindComponent<Transform>() : nullptr;
      const bool tooClose = !pointTransform || TooClose(pointTransform->GetTranslation(), targetPosition);
      // The distance test must come first, because a yes from CanSpawn restarts the point's
      // cool-down and would waste it on a point that is then rejected.
      if (!tooClose && point->CanSpawn())
      {
        chosen = point;
        break;
      }
      // A rejected point is swapped to the end and dropped, so each is tried at most once and the
      // loop ends.
      std::swap(candidates[index], candidates.back());
      candidates.pop_back();
    }
    if (!chosen)
      return;

    // Not null here, because a point without a Transform counts as too close and is never chosen.
    Transform* at = chosen->GetOwner()->FindComponent<Transform>();
    const Vector3 position = at->GetTranslation();
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    at->GetRotationAngles(rx, ry, rz);
    const ObjectHandle made = factory->CreateGameObject(chosen->m_spawnFile.GetCString(), GetSpace());
    if (GameObjectComposition* enemy = AsGameObject(made.Get()))
    {
      if (PhysicsComponent* physics = enemy->FindComponent<PhysicsComponent>())
      {
        physics->SetPosition(position);
        physics->SetRotation(rx, ry, rz);
      }
      else if (Transform* transform = enemy->FindComponent<Transform>())
      {
        transform->SetTranslation(position);
        transform->SetRotationX(rx);
        transform->SetRotationY(ry);
        transform->SetRotationZ(rz);
      }
    }
    // A failed creation still uses up one release; its handle resolves to nothing and is pruned on
    // the next update.
    m_released.push_back(made);
    --m_spawnCount;
  }
}
