#pragma once
// Releases a limited number of enemies once one of up to four named objects has touched the
// spawner's object: every m_spawnDelay seconds at a random spawn point that is far enough from the
// target and from the enemies already out. It forgets enemies that wandered too far (deleting them)
// or became player-owned, and tells its game object "OutOfEnemies" once, when nothing is left to
// send and few enough of its enemies remain.
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class CollisionStartedEvent;
  class UpdateEvent;

  class Spawner : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("spwn");

    Spawner();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void OnUpdate(UpdateEvent* event);
    void OnCollisionStarted(CollisionStartedEvent* event);
    void SpawnStep();

    void SetIsActive(bool active) { m_active = active; }
    bool GetIsActive() { return m_active; }
    bool IsTriggered() const { return m_triggered; }
    const std::vector<ObjectHandle>& GetReleased() const { return m_released; }

    HashString m_targetName = HashString("");
    HashString m_targetName2 = HashString("");
    HashString m_targetName3 = HashString("");
    HashString m_targetName4 = HashString("");
    unsigned m_spawnCount = 0;
    float m_spawnDelay = 0.0f;
    float m_activationDistance = 1.0f;  // reflected for documents that set it; nothing reads it
    float m_safetyZoneDistance = 30.0f;
    unsigned m_outOfEnemiesAmount = 0;
    // A spawner a document configures releases without a further switch; scripts may hold it.
    bool m_active = true;

  protected:
    void vInit() override;

  private:
    // Drops released enemies that are gone, player-owned or too far away (deleting those).
    void ForgetLostEnemies();
    bool TooClose(const Vector3& point, const Vector3& target) const;

    HashString m_matchedName = HashString("");
    unsigned m_initialCount = 0;
    bool m_triggered = false;
    bool m_outOfEnemiesSent = false;
    float m_timer = 0.0f;
    std::vector<ObjectHandle> m_released;
    Vector3 m_startPosition;
  };
}
