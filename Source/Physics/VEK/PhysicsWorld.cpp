#include "Physics/VEK/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace VEK
{
  PhysicsWorld* PhysicsWorld::Create() { return new PhysicsWorld(); }

  void PhysicsWorld::Destroy(PhysicsWorld* world) { delete world; }

  void PhysicsWorld::ReleaseObject(PhysicsObject* object) { GF_DELETE(object); }

  PhysicsWorld::PhysicsWorld()
  {
    std::fill(m_collideTable, m_collideTable + kGroupCount, 0u);
    std::fill(m_ghostTable, m_ghostTable + kGroupCount, 0u);
  }

  PhysicsWorld::~PhysicsWorld()
  {
    for (PhysicsObject* object : m_objects)
      ReleaseObject(object);
  }

  PhysicsObject* PhysicsWorld::AddObject(Collider* firstCollider, const Vector3& position, float mass)
  {
    if (!firstCollider)
    {
      GF_ERROR("VEK::PhysicsWorld::AddObject", "No collider given; no object is added");
      return nullptr;
    }
    Vector3 start = position;
    if (!IsFinite(start))
    {
      GF_WARNING("VEK::PhysicsWorld::AddObject", "Position (%g, %g, %g) is not finite; the object starts at the origin",
                 static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.z));
      start = Zero3();
    }
    if (!(mass >= 0.0f) || !std::isfinite(mass))
    {
      GF_WARNING("VEK::PhysicsWorld::AddObject", "Mass %g is not a finite non-negative number; the object is immovable",
                 static_cast<double>(mass));
      mass = 0.0f;
    }
    PhysicsObject* object = GF_NEW(PhysicsObject)(this, start, mass, firstCollider);
    object->ComputeInertia();
    m_objects.push_back(object);
    return object;
  }

  void PhysicsWorld::RemoveObject(PhysicsObject* object)
  {
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end())
      return;
    m_objects.erase(it);
    const RigidBody* body = &object->m_body;
    // Bodies resting on the removed one would otherwise sleep on in mid-air.
    for (const ContactManifold* manifold : m_contactCache.Active())
    {
      if (!manifold->Involves(body))
        continue;
      RigidBody* other = manifold->m_keyA.m_body == body ? manifold->m_keyB.m_body : manifold->m_keyA.m_body;
      other->m_isAwake = true;
    }
    m_contactCache.RemoveBody(body);
    m_pairMemo.Forget(object);
    for (PhysicsObject* other : m_objects)
      other->m_rest.m_links.clear();
    // Overlap records naming the removed object would survive until the next step and could
    // name a new object made at the same address.
    for (PhysicsObject* other : m_objects)
      for (auto& logic : other->m_logics)
        std::erase_if(logic->m_collisions, [object](const CollisionRecord& r) { return r.m_otherObject == object; });
  }

  void PhysicsWorld::ObserveRest(bool routineIsOwn)
  {
    // Settled pairs are handed on from the memo's records, which only the library's own routine
    // keeps; a changed group table may change any pair's outcome.
    const bool reset = !routineIsOwn || !m_pairMemo.Enabled() ||
                       !std::equal(m_collideTable, m_collideTable + kGroupCount, m_lastCollideTable) ||
                       !std::equal(m_ghostTable, m_ghostTable + kGroupCount, m_lastGhostTable);
    std::copy(m_collideTable, m_collideTable + kGroupCount, m_lastCollideTable);
    std::copy(m_ghostTable, m_ghostTable + kGroupCount, m_lastGhostTable);
    for (PhysicsObject* object : m_objects)
    {
      object->m_rest.Observe(*object, reset);
      object->m_body.m_settled = object->m_rest.Settled();
    }
  }

  void PhysicsWorld::Step(float dt)
  {
    m_timeAccumulator += dt;
    if (m_timeAccumulator < kStepSize)
      return;
    m_timeAccumulator -= kStepSize;

    const PairRoutine routine = PairRoutineSlot();
    ObserveRest(routine == &CollidePair);
    for (PhysicsObject* object : m_objects)
    {
      for (auto& logic : object->m_logics)
        logic->m_collisions.clear();
      object->m_body.IntegrateForces(kStepSize);
    }
    const std::vector<ContactManifold*>& active = m_contactCache.Active();
    for (ContactManifold* manifold : active)
      if (!manifold->m_keyA.m_body->m_settled || !manifold->m_keyB.m_body->m_settled)
        manifold->Validate();
    auto visit = [this, routine](PhysicsObject* a, PhysicsObject* b) {
      if (a->m_body.m_settled && b->m_body.m_settled && ReplaySettledPair(a, b))
        return;
      routine(a, b, &m_contactCache);
    };
    if (routine == &CollidePair && m_sweepPairs)
    {
      // Settled objects have kept their boxes since the last sweep, which found these pairs.
      const bool allSettled =
          std::all_of(m_objects.begin(), m_objects.end(), [](const PhysicsObject* o) { return o->m_body.m_settled; });
      const bool reuse = allSettled && m_pairSweep.LastObjects() == m_objects;
      for (const PairSweep::Pair& pair : reuse ? m_pairSweep.Last() : m_pairSweep.Collect(m_objects))
        visit(m_objects[pair.i], m_objects[pair.j]);
    }
    else
    {
      const std::size_t n = m_objects.size();
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
          visit(m_objects[i], m_objects[j]);
    }
    // Resting manifolds take no part in the solve, nor do those holding no point this step (half
    // of a pile's: pairs whose curved contact was let go and not found again); picked out once,
    // in their order, they are not looked at again by every pass.
    m_solving.clear();
    for (ContactManifold* manifold : active)
      if (manifold->PointCount() > 0 && !manifold->AtRest())
        m_solving.push_back(manifold);
    for (ContactManifold* manifold : m_solving)
      manifold->MeasureApproach();
    for (ContactManifold* manifold : m_solving)
      manifold->WarmStart();
    if (SolverRowReuse())
    {
      m_laneBodies.Gather(m_solving);
      for (int pass = 0; pass < kSolverIterations; ++pass)
        for (ContactManifold* manifold : m_solving)
          manifold->Solve(kStepSize, m_laneBodies);
      m_laneBodies.Scatter();
    }
    else
      for (int pass = 0; pass < kSolverIterations; ++pass)
        for (ContactManifold* manifold : m_solving)
          manifold->Solve(kStepSize);
    for (PhysicsObject* object : m_objects)
      object->m_body.IntegratePosition(kStepSize);
    m_sleepIslands.Settle(m_objects, active);
  }
}
