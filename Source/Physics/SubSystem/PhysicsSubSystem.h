#pragma once
// The physics of one space: one VEK world, a body for every PhysicsComponent initialised in the
// space, one step per frame followed by every component's pose copy and collision events, debug
// drawing (the T key) and the text export of the world (releasing the P key).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/ObjectHandle.h"
#include "Core/SubSystem.h"
#include "Math/Vector3.h"

namespace VEK
{
  class Collider;
  class PhysicsObject;
  class PhysicsWorld;
}

namespace Glimmerfen
{
  class BaseEvent;
  class ComponentLifetimeEvent;
  class DebugDrawSink;
  class PhysicsComponent;

  class PhysicsSubSystem : public SubSystem
  {
  public:
    static constexpr unsigned kDebugDrawKey = 84;  // T
    static constexpr unsigned kExportKey = 80;     // P

    PhysicsSubSystem();
    // Takes the bodies of the components still registered (they live on without one), then the world.
    ~PhysicsSubSystem() override;
    static void RegisterMeta(MetaData& meta);

    // The gravity of every world.
    void SetGravity(Vector3 gravity);
    bool GetDebugDrawStatus() { return m_debugDraw; }
    // The game object whose component owns the body; invalid for a body of no component.
    ObjectHandle GetOwnerHandle(const VEK::PhysicsObject* object) const;

    void OnPhysicsComponentCreated(ComponentLifetimeEvent* event);
    void OnPhysicsComponentDestroyed(ComponentLifetimeEvent* event);
    // "HardwareInputEvent": the release of T toggles debug drawing, of P writes the export.
    void OnDebugDrawKey(BaseEvent* event);
    void OnExportKey(BaseEvent* event);
    // "PhysicsExport_<month>-<day>-<year>_<hour>-<minute>" of the local time.
    static std::string ExportFileName();

    void DebugDrawObject(PhysicsComponent& component);

    VEK::PhysicsWorld* GetWorld() const { return m_world; }
    // Where debug drawing goes; null draws nothing. vInit asks the installed finder.
    void SetDebugDrawSink(DebugDrawSink* sink) { m_debugRenderer = sink; }
    // A component's body leaves the world and both tables (its destructor, before the deletion pass).
    void Forget(PhysicsComponent& component);
    std::size_t GetComponentCount() const { return m_components.size(); }

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent* event) override;

  private:
    VEK::PhysicsObject* CreateBoxBody(PhysicsComponent& component);
    VEK::PhysicsObject* CreateSphereBody(PhysicsComponent& component);
    VEK::PhysicsObject* CreateCylinderBody(PhysicsComponent& component);
    VEK::PhysicsObject* AddBody(PhysicsComponent& component, VEK::Collider* collider, const Vector3& position);

    VEK::PhysicsWorld* m_world = nullptr;
    // By component slot index, so that events between components go out in a fixed order.
    std::map<uint32_t, PhysicsComponent*> m_components;
    std::map<const VEK::PhysicsObject*, ObjectHandle> m_owners;
    bool m_debugDraw = false;
    DebugDrawSink* m_debugRenderer = nullptr;
  };
}
