/*
 * Runs one physics world for a space. Lifetime events from the space make it build a body for a
 * new component and take the body out again when the component goes. Each frame it steps the
 * world, then lets every registered component copy its pose and send its collision messages, draws
 * debug shapes if asked, and reports the time taken. Two maps must stay in step with the world:
 * components by handle id, which drives the frame loop, and owners by body. Bodies belong to their
 * components, so the system removes them from the world before they are freed.
 */
#include "Physics/SubSystem/PhysicsSubSystem.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/GameClock.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Math/MathUtils.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/DebugDrawSink.h"
#include "Physics/PhysicsAllocation.h"
#include "Physics/VEK/PhysicsWorld.h"
#include "Platform/Os.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kSourceName = "Physics\\SubSystem\\PhysicsSubSystem";

    // Bit h of word g links groups g and h.
    struct GroupLinks
    {
      // An index into the word array, so it must be below VEK::kGroupCount.
      unsigned group;
      std::vector<unsigned> bits;
    };
    // Entry {7, {8, 14}} makes word 7 equal to 256 + 16384 = 0x4100. Only the named word is
    // written: {4, {12}} sets bit 12 of word 4 and leaves bit 4 of word 12 clear.
    const GroupLinks kCollideTable[] = {
        {4, {12}},      {7, {8, 14}},  {12, {12, 14, 19, 22}}, {14, {14, 19}},
        {19, {22}},     {22, {22}},    {23, {7, 12, 14, 19, 23}}, {24, {12, 14}},
    };
    // No pair of groups stands in both tables; keep it so when adding links. Group 23 here becomes
    // the word 0x230D0E.
    const GroupLinks kGhostTable[] = {
        {1, {7, 11, 14, 19}}, {2, {11, 14, 20}}, {3, {4, 7, 14}},  {4, {22}},
        {5, {3, 12, 22}},     {6, {12, 15, 22}}, {8, {11, 14, 19}}, {10, {14}},
        {11, {14, 16}},       {12, {13, 18, 21}}, {13, {22}},      {14, {16, 17, 21}},
        {20, {11}},           {23, {1, 2, 3, 8, 10, 11, 16, 17, 21}},
    };

    template <std::size_t N>
    void WriteTable(std::uint32_t* words, const GroupLinks (&links)[N])
    {
      // Clear every word first: groups without an entry must end up with no links, and the loop
      // below only adds bits.
      for (unsigned g = 0; g < VEK::kGroupCount; ++g)
        words[g] = 0u;
      // The mask keeps the shift within 32 bits, since a longer shift is undefined; a bit number
      // of 33 would set bit 1.
      for (const GroupLinks& entry : links)
        for (unsigned bit : entry.bits)
          words[entry.group] |= 1u << (bit & 31u);
    }

    // Seconds on the game clock; the performance counter when the Core has none (tools, tests).
    double ClockNow()
    {
      if (Core* core = Core::Get())
        if (GameClock* clock = core->GetGameClock())
          return clock->Now();
      // Both values become double before the division, so fractions of a second survive: 15000
      // ticks at 10000000 per second give 0.0015.
      return static_cast<double>(Platform::QueryPerformanceCounter()) /
             static_cast<double>(Platform::QueryPerformanceFrequency());
    }

    // An unsigned data member of the event by its reflected name. Input events are read by name,
    // so that any event of their shape works, whichever layer defines it.
    bool ReadUnsignedMember(BaseEvent* event, const char* name, unsigned& out)
    {
      if (!event)
        return false;
      // Casting to void* gives the start of the complete object, which can differ from the
      // BaseEvent pointer when a class has several bases. Member addresses are worked out from
      // there.
      void* instance = dynamic_cast<void*>(event);
      // The search goes from the event's own type up through its bases, so a derived member hides
      // a base member of the same name.
      for (MetaData* meta = event->GetMeta(); meta; meta = meta->GetBase())
      {
        if (!meta->HasPropertyHolder())
          continue;
        for (const Meta::DataMemberRecord& member : meta->GetPropertyHolder()->GetDataMembers())
        {
          if (std::strcmp(member.m_name, name) != 0)
            continue;
          // A member with the right name but another type ends the search as a failure; the bases
          // are not tried and out keeps its value.
          if (member.m_isPointer || member.m_type != MetaType<unsigned>::Get())
            return false;
          std::memcpy(&out, member.GetAddress(instance), sizeof(out));
          return true;
        }
      }
      return false;
    }

    // A keyboard key's release (or a pad button's press) of the button.
    bool IsRelease(BaseEvent* event, unsigned button)
    {
      // Both members must be found, so an event that lacks either is never a release. Starting
      // state at 1 also keeps the default from looking like one.
      unsigned pressed = 0, state = 1;
      return ReadUnsignedMember(event, "button", pressed) && ReadUnsignedMember(event, "buttonState", state) &&
             pressed == button && state == 0;
    }

    // Elements 3, 7 and 11 are the last column of a row-major matrix. The others keep what
    // Matrix4's default constructor gives them.
    Matrix4 TranslationMatrix(const Vector3& t)
    {
      Matrix4 m;
      m.m[3] = t.x;
      m.m[7] = t.y;
      m.m[11] = t.z;
      return m;
    }

    // Null when the system has no parent or its parent is not a Space; callers must check.
    Space* SpaceOf(Object& system)
    {
      Object* parent = system.GetParentObject();
      return parent ? dynamic_cast<Space*>(parent) : nullptr;
    }
  }

  PhysicsSubSystem::PhysicsSubSystem()
  {
    SetMeta(MetaType<PhysicsSubSystem>::Get());
    m_name = HashString("PhysicsSubSystem");
    // The world exists from construction, not from vInit, so the frame update and the destructor
    // can rely on it even when the system has no space.
    m_world = VEK::PhysicsWorld::Create();
    // Gravity is reached without naming a world, so this and SetGravity do not set it for m_world
    // alone. The pull is along negative z.
    VEK::Gravity() = Vector3(0.0f, 0.0f, -10.0f);
    WriteTable(m_world->m_collideTable, kCollideTable);
    WriteTable(m_world->m_ghostTable, kGhostTable);
  }

  PhysicsSubSystem::~PhysicsSubSystem()
  {
    // The components outlive the system as plain components.
    for (const auto& entry : m_components)
    {
      PhysicsComponent* component = entry.second;
      // The order matters: ReleaseBody needs the body out of its world, and the detached component
      // no longer points at a system that is about to vanish.
      if (VEK::PhysicsObject* object = component->GetPhysicsObject())
        m_world->RemoveObject(object);
      component->ReleaseBody();
      component->DetachFromSystem();
    }
    m_components.clear();
    m_owners.clear();
    // Destroyed last, because the loop above still removes bodies from it.
    VEK::PhysicsWorld::Destroy(m_world);
    m_world = nullptr;
  }

  void PhysicsSubSystem::vInit()
  {
    Space* space = SpaceOf(*this);
    // Without a space nothing is connected, so no creation event arrives and the world stays
    // empty.
    if (!space)
    {
      GF_ERROR("Glimmerfen::PhysicsSubSystem::vInit", "The physics system belongs to no space; it builds no bodies.");
      return;
    }
    ConnectMember(static_cast<Object*>(space), "PhysicsComponentCreated", this, &PhysicsSubSystem::OnPhysicsComponentCreated);
    ConnectMember(static_cast<Object*>(space), "PhysicsComponentDestroyed", this,
                  &PhysicsSubSystem::OnPhysicsComponentDestroyed);
    // Both key handlers hear every input event, and each picks out its own button.
    ConnectMember(static_cast<Object*>(space), "HardwareInputEvent", this, &PhysicsSubSystem::OnDebugDrawKey);
    ConnectMember(static_cast<Object*>(space), "HardwareInputEvent", this, &PhysicsSubSystem::OnExportKey);
    // The sink is fetched once, here; the frame loop does not ask the finder again.
    if (DebugDrawSinkFinder finder = GetDebugDrawSinkFinder())
      m_debugRenderer = finder(*space);
  }

  void PhysicsSubSystem::SetGravity(Vector3 gravity) { VEK::Gravity() = gravity; }

  // A body the system does not know gives an empty handle, not an error.
  ObjectHandle PhysicsSubSystem::GetOwnerHandle(const VEK::PhysicsObject* object) const
  {
    const auto it = m_owners.find(object);
    return it == m_owners.end() ? ObjectHandle() : it->second;
  }

  VEK::PhysicsObject* PhysicsSubSystem::AddBody(PhysicsComponent& component, VEK::Collider* collider,
                                                const Vector3& position)
  {
    VEK::PhysicsObject* object = m_world->AddObject(collider, position, component.m_mass);
    // On failure the collider is freed here, so the shape builders just pass on the null and must
    // not touch it again.
    if (!object)
    {
      GF_DELETE(collider);
      return nullptr;
    }
    collider->m_offset = TranslationMatrix(component.m_offset);
    return object;
  }

  VEK::PhysicsObject* PhysicsSubSystem::CreateBoxBody(PhysicsComponent& component)
  {
    Transform* transform = component.GetTransform();
    if (!transform)
      return nullptr;
    const float s = transform->GetScale();
    // Each axis takes its own scale and the overall one: a half extent of 2 with axis scale 1.5
    // and overall scale 2 gives 6. The 212 is the line shown in allocation reports and need not
    // follow this line's real position.
    VEK::Collider* box = NewTagged<VEK::Box>(kSourceName, 212, component.m_halfExtentX * transform->GetScaleX() * s,
                                             component.m_halfExtentY * transform->GetScaleY() * s,
                                             component.m_halfExtentZ * transform->GetScaleZ() * s);
    return AddBody(component, box, transform->GetWorldPosition());
  }

  VEK::PhysicsObject* PhysicsSubSystem::CreateSphereBody(PhysicsComponent& component)
  {
    Transform* transform = component.GetTransform();
    if (!transform)
      return nullptr;
    // Only the overall scale counts, as a sphere has one radius for all axes.
    VEK::Collider* sphere = NewTagged<VEK::Sphere>(kSourceName, 228, component.m_radius * transform->GetScale());
    return AddBody(component, sphere, transform->GetWorldPosition());
  }

  VEK::PhysicsObject* PhysicsSubSystem::CreateCylinderBody(PhysicsComponent& component)
  {
    Transform* transform = component.GetTransform();
    if (!transform)
      return nullptr;
    const float s = transform->GetScale();
    // The height also takes the z scale, the radius does not: radius 1 and height 3 with overall
    // scale 2 and z scale 1.5 give 2 and 9.
    VEK::Collider* cylinder =
        NewTagged<VEK::Cylinder>(kSourceName, 243, component.m_radius * s, component.m_height * transform->GetScaleZ() * s);
    // The local position, as cylinders have always started.
    return AddBody(component, cylinder, transform->GetTranslation());
  }

  void PhysicsSubSystem::OnPhysicsComponentCreated(ComponentLifetimeEvent* event)
  {
    // Other kinds of component fail the cast and are ignored. One that already has a body is
    // skipped, so a repeated event cannot build a second.
    PhysicsComponent* component = event ? dynamic_cast<PhysicsComponent*>(event->comp) : nullptr;
    if (!component || component->GetPhysicsObject())
      return;
    const HashString& type = component->m_initialColliderType;
    VEK::PhysicsObject* object = nullptr;
    if (type == HashString("Box"))
      object = CreateBoxBody(*component);
    else if (type == HashString("Sphere"))
      object = CreateSphereBody(*component);
    else if (type == HashString("Cylinder"))
      object = CreateCylinderBody(*component);
    else
    {
      // A misspelt shape would otherwise leave the object silently without physics.
      GF_WARNING("Glimmerfen::PhysicsSubSystem::OnPhysicsComponentCreated",
                 "Collider type {%s} is not Box, Sphere or Cylinder; the object gets no body.",
                 type.GetCString() ? type.GetCString() : "");
      return;
    }
    // A component without a body is never entered in the maps, so the frame loop does not visit
    // it.
    if (!object)
      return;
    // Attach before the settings below: the component's methods act on its body and do nothing
    // without one.
    component->AttachBody(object, this);
    if (component->m_isKinematic)
      for (const char* lock : {"DISABLE_LINEAR", "DISABLE_ROTATIONAL", "DISABLE_X", "DISABLE_Y", "DISABLE_Z"})
        component->SetDynamics(HashString(lock));
    if (component->m_isStatic)
      object->m_body.SetStatic(true);
    m_owners[object] = component->GetParent();

    // The values in the order EulerToQuat gives them, z negated: the pose copy reads them back
    // with the matching conventions.
    if (Transform* transform = component->GetTransform())
    {
      float rx = 0.0f, ry = 0.0f, rz = 0.0f;
      transform->GetRotationAngles(rx, ry, rz);
      const std::array<float, 4> q = Utils::EulerToQuat(rx, ry, -rz);
      VEK::RigidBody& body = object->m_body;
      body.m_orientation.x = q[0];
      body.m_orientation.y = q[1];
      body.m_orientation.z = q[2];
      body.m_orientation.w = q[3];
      // The body's matrix has to be rebuilt after its orientation is written directly, or it would
      // still describe the old pose.
      body.UpdateTransform();
    }
    // Starting values for every body. They overwrite earlier ones, so a script's own friction or
    // restitution must be set after this event.
    component->SetFrictionCoefOnAllColliders(0.1f);
    component->SetRestitution(0.25f);
    m_components[component->GetHandle().GetId()] = component;
  }

  void PhysicsSubSystem::OnPhysicsComponentDestroyed(ComponentLifetimeEvent* event)
  {
    PhysicsComponent* component = event ? dynamic_cast<PhysicsComponent*>(event->comp) : nullptr;
    // Only a component attached to this system is forgotten; one without a body, or with another
    // system, is left alone.
    if (component && component->GetPhysicsSystem() == this)
      Forget(*component);
  }

  void PhysicsSubSystem::Forget(PhysicsComponent& component)
  {
    const auto it = m_components.find(component.GetHandle().GetId());
    // The pointer is compared too, so an entry that now holds a different component under the same
    // id survives.
    if (it != m_components.end() && it->second == &component)
      m_components.erase(it);
    if (VEK::PhysicsObject* object = component.GetPhysicsObject())
    {
      // The body leaves the owner map and the world but is not freed: it stays with the component,
      // whose destructor frees it.
      m_owners.erase(object);
      m_world->RemoveObject(object);
    }
    component.DetachFromSystem();
  }

  void PhysicsSubSystem::OnDebugDrawKey(BaseEvent* event)
  {
    if (IsRelease(event, kDebugDrawKey))
      m_debugDraw = !m_debugDraw;
  }

  std::string PhysicsSubSystem::ExportFileName()
  {
    const Platform::LocalDateTime now = Platform::GetLocalDateTime();
    char name[96];
    // Numbers are not padded, so minute 7 is written as 7, and two exports within one minute get
    // the same name. Five full-width 32-bit numbers still fit: 14 + 55 + 4 characters and the
    // terminator take 74 of the 96 bytes.
    std::snprintf(name, sizeof(name), "PhysicsExport_%d-%d-%d_%d-%d", now.month, now.day, now.year, now.hour, now.minute);
    return name;
  }

  void PhysicsSubSystem::OnExportKey(BaseEvent* event)
  {
    if (IsRelease(event, kExportKey))
      m_world->Export(ExportFileName());
  }

  void PhysicsSubSystem::vUpdate(UpdateEvent* event)
  {
    const double start = ClockNow();
    {
      GF_ERROR_CONTEXT("Physics Sub System update");
      {
        GF_ERROR_CONTEXT("Updating VEK Physics");
        // The step comes first so that the loop below reads this frame's poses and contacts.
        // Without an event it advances by zero seconds.
        m_world->Step(event ? event->dt : 0.0f);
      }
      // Collision handlers run inside this loop and may make or destroy physics objects: walk
      // the components present now, each looked up again before it is used.
      std::vector<uint32_t> slots;
      // A component added under a new id during the loop is not in this list and waits for the
      // next update.
      slots.reserve(m_components.size());
      for (const auto& entry : m_components)
        slots.push_back(entry.first);
      for (uint32_t slot : slots)
      {
        const auto it = m_components.find(slot);
        if (it == m_components.end())
          continue;
        PhysicsComponent* component = it->second;
        GF_ERROR_CONTEXT("Updating each physics component");
        // The pose is copied before the messages go out, so a collision handler sees the owner
        // where this step left it.
        component->UpdateTransformFromBody();
        component->SendCollisionMessages();
        // The handlers just called may have destroyed this component, so its slot is looked up
        // once more before the pointer is used.
        if (m_debugDraw && m_components.count(slot) != 0)
        {
          GF_ERROR_CONTEXT("Debug drawing.");
          DebugDrawObject(*component);
        }
      }
    }
    // The time covers the step and the component loop, but not the dispatch of this event.
    PhysicsPerformanceEvent performance(static_cast<float>(ClockNow() - start));
    if (Space* space = SpaceOf(*this))
    {
      static const HashString name("PhysicsPerformance");
      space->DispatchEvent(name, &performance, 0.0f);
    }
  }

  void PhysicsSubSystem::DebugDrawObject(PhysicsComponent& component)
  {
    VEK::PhysicsObject* object = component.GetPhysicsObject();
    if (!m_debugRenderer || !component.m_hasDebugDraw || !object)
      return;
    const VEK::RigidBody& body = object->m_body;
    const Vector3 position = body.m_position;
    const GfColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // A heading of (0, 1, 0) draws 8 units along y; the default zero heading gives a line without
    // length.
    m_debugRenderer->DrawLine(position, VEK::Add(position, VEK::Scale(component.m_heading, 8.0f)), white);
    for (std::size_t i = 0; i < object->ColliderCount(); ++i)
    {
      const VEK::Collider& collider = *object->GetCollider(i);
      const unsigned g = object->GetLogic(i)->m_group;
      // The colour comes from bits of the group number, so colliders of one group look alike.
      // Group 23 gives red 3/3, green 1 and blue 2/3; group 12 gives pure green.
      const GfColor colour(static_cast<float>(g & 3u) / 3.0f, static_cast<float>((g >> 2) & 1u),
                           static_cast<float>((g >> 3) & 2u) / 3.0f, 1.0f);
      // The type tag is what makes the downcasts below valid, so it must match the collider's real
      // class.
      if (collider.m_type == VEK::kSphere)
      {
        const float radius = static_cast<const VEK::Sphere&>(collider).Radius();
        m_debugRenderer->DrawSphere(VEK::Add(position, VEK::Translation(collider.m_offset)), radius, colour);
      }
      else if (collider.m_type == VEK::kBox)
      {
        const VEK::Box& box = static_cast<const VEK::Box&>(collider);
        const Matrix4 world = VEK::ColliderWorld(body.m_transform, collider);
        Vector3 corners[8];
        for (int c = 0; c < 8; ++c)
          corners[c] = VEK::TransformPoint(world, box.m_corners[c]);
        // Every corner is joined to every corner, 64 calls in all, so the diagonals are drawn
        // along with the edges.
        for (const Vector3& from : corners)
          for (const Vector3& to : corners)
            m_debugRenderer->DrawLine(from, to, colour);
      }
    }
    for (std::size_t i = 0; i < object->ColliderCount(); ++i)
    {
      if (object->GetCollider(i)->m_type != VEK::kCylinder)
        continue;
      // A cylinder is sketched as an upright line with a sphere at each end: a height of 3 puts
      // the ends 1.5 above and below the body's position.
      const Vector3 half = VEK::Vec(0.0f, 0.0f, component.m_height / 2.0f);
      const Vector3 top = VEK::Add(position, half), bottom = VEK::Sub(position, half);
      m_debugRenderer->DrawLine(top, bottom, white);
      m_debugRenderer->DrawSphere(top, component.m_radius, white);
      m_debugRenderer->DrawSphere(bottom, component.m_radius, white);
    }
  }
}
