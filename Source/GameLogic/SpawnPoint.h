#pragma once
// A place a Spawner releases enemies at: a child game object of the spawner's object with its own
// cool-down and the object document to create there.
#include <cstdint>

#include "Core/Component.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class LevelStartedEvent;
  class UpdateEvent;

  class SpawnPoint : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("spnp");

    SpawnPoint();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void OnUpdate(UpdateEvent* event);
    void OnLevelStarted(LevelStartedEvent* event);
    // Whether the point is enabled and cooled down; a yes restarts its cool-down.
    bool CanSpawn();

    bool m_enabled = true;
    float m_spawnDelay = 0.0f;
    HashString m_spawnFile = HashString("");

  protected:
    void vInit() override;

  private:
    float m_timer = 0.0f;
  };
}
