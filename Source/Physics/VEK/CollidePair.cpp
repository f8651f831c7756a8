#include "Physics/VEK/CollidePair.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Physics/VEK/ContactCache.h"
#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/PhysicsWorld.h"

namespace VEK
{
  namespace
  {
    // How far the deepest corner under a face may fall short of the overlap before the edge the
    // corners miss is held as well.
    constexpr float kCornersFallShort = 0.01f;

    bool Bit(const std::uint32_t* table, unsigned word, unsigned bit)
    {
      return (table[word] >> (bit & 31u)) & 1u;
    }

    const PhysicsWorld& WorldOf(const PhysicsObject* object) { return *object->m_world; }

    struct Side
    {
      PhysicsObject* object;
      int index;
      Collider* collider() const { return object->m_colliders[static_cast<std::size_t>(index)]; }
      ColliderLogic* logic() const { return object->m_logics[static_cast<std::size_t>(index)].get(); }
      RigidBody* body() const { return &object->m_body; }
    };

    // Where the outcome of the pair under test is being recorded, if anywhere.
    PairMemoEntry* g_recording = nullptr;

    void RecordOverlap(const Side& s0, const Side& s1)
    {
      if (g_recording)
        g_recording->events.push_back(PairMemoEvent{true, s0.object, s0.index, s1.object, s1.index, ContactPoint{}});
      s0.logic()->AddCollision(s1.index, s1.object);
      s1.logic()->AddCollision(s0.index, s0.object);
    }

    void Contact(const Side& s0, const Side& s1, const Vector3& point, const Vector3& normal, float depth, ContactCache* cache)
    {
      ContactPoint contact;
      contact.m_bodyA = s0.body();
      contact.m_colliderA = s0.collider();
      contact.m_logicA = s0.logic();
      contact.m_bodyB = s1.body();
      contact.m_colliderB = s1.collider();
      contact.m_logicB = s1.logic();
      contact.m_point = point;
      contact.m_normal = normal;
      contact.m_depth = depth;
      for (Vector3& j : contact.m_jacobian)
        j = Zero3();
      if (g_recording)
        g_recording->events.push_back(PairMemoEvent{false, nullptr, 0, nullptr, 0, contact});
      cache->AddContact(contact);
    }

    // Whether a world point lies inside the box, grown by a small margin, given the inverse of
    // the box's world matrix.
    bool InsideBox(const Box& box, const Matrix4& inverseWorld, const Vector3& point)
    {
      constexpr float kMargin = 0.005f;
      const Vector3 local = TransformPoint(inverseWorld, point);
      return std::fabs(local.x) <= box.m_halfExtents[0] + kMargin && std::fabs(local.y) <= box.m_halfExtents[1] + kMargin &&
             std::fabs(local.z) <= box.m_halfExtents[2] + kMargin;
    }

    // The portal yields one pair of points per step, wherever its refinement stops, and a
    // normal a few degrees off the face; a face resting on a face is then held at one spot and
    // pushed sideways, and a stack of boxes topples. The corners of one box that have entered
    // the other box's face hold the whole face: they are measured against that face's plane and
    // normal, and as material points of both bodies they persist in the manifold.
    int BoxCornerContacts(const Side& s0, const MprShape& shape0, const Side& s1, const MprShape& shape1,
                          const Vector3& normal, ContactCache* cache, float& deepest);
    enum class Response
    {
      GhostGate,     // contacts unless a ghost link joins the groups
      CylinderMask,  // contacts only when the groups share an even bit
    };

    bool Responds(Response rule, const Side& s0, const Side& s1)
    {
      const unsigned g0 = s0.logic()->m_group, g1 = s1.logic()->m_group;
      if (rule == Response::CylinderMask)
        return (g0 & g1 & 0x5555u) != 0;
      return !GhostLinked(WorldOf(s0.object).m_ghostTable, g0, g1);
    }

    // The face of the box `shape` facing along `direction`, when the direction is close to one
    // of its face normals: the outward unit normal and the plane offset.
    bool FacingFace(const MprShape& shape, const Vector3& direction, Vector3& face, float& plane)
    {
      constexpr float kFaceAlignment = 0.9f;
      const Box& box = static_cast<const Box&>(*shape.m_collider);
      int best = -1;
      float bestDot = 0.0f;
      for (int k = 0; k < 3; ++k)
      {
        const float d = Dot(shape.m_axes[k], direction);
        if (std::fabs(d) > std::fabs(bestDot))
        {
          bestDot = d;
          best = k;
        }
      }
      if (best < 0 || std::fabs(bestDot) < kFaceAlignment * Length(direction))
        return false;
      face = bestDot > 0.0f ? shape.m_axes[best] : Neg(shape.m_axes[best]);
      plane = Dot(shape.m_centre, face) + box.m_halfExtents[best];
      return true;
    }

    // Corners of the box `other` that lie below the face of the box `shape` facing along
    // `direction`.
    int CornersUnderFace(const Side& s0, const Side& s1, const MprShape& shape, const MprShape& other,
                         const Vector3& direction, float normalSign, ContactCache* cache, float& deepest)
    {
      Vector3 face;
      float plane;
      if (!FacingFace(shape, direction, face, plane))
        return 0;
      int found = 0;
      // Inverted only once a corner lies under the face: most pairs have none.
      Matrix4 inverseWorld;
      bool inverted = false;
      const Box& box = static_cast<const Box&>(*shape.m_collider);
      const Vector3 normal = Scale(face, normalSign);
      for (const Vector3& p : other.m_corners)
      {
        const float depth = plane - Dot(p, face);
        if (!(depth > 0.0f))
          continue;
        if (!inverted && !WorldInverse(shape, inverseWorld))
          return 0;
        inverted = true;
        if (InsideBox(box, inverseWorld, p))
        {
          Contact(s0, s1, p, normal, depth, cache);
          deepest = std::max(deepest, depth);
          ++found;
        }
      }
      return found;
    }

    // The face normal the portal's normal approximates, when it is close to one: the portal's
    // normal is only converged to a few degrees, and a tilted normal under a resting box pushes
    // it sideways step after step.
    Vector3 BoxFaceNormal(const MprShape& shape0, const MprShape& shape1, const Vector3& normal)
    {
      Vector3 face0, face1;
      float plane;
      const bool has0 = FacingFace(shape0, normal, face0, plane);
      const bool has1 = FacingFace(shape1, Neg(normal), face1, plane);
      if (has0 && (!has1 || Dot(face0, normal) >= -Dot(face1, normal)))
        return face0;
      if (has1)
        return Neg(face1);
      return normal;
    }

    int BoxCornerContacts(const Side& s0, const MprShape& shape0, const Side& s1, const MprShape& shape1,
                          const Vector3& normal, ContactCache* cache, float& deepest)
    {
      // The second box's corners in the first box's face toward it, then the other way round;
      // the contact normal always points from the first side toward the second.
      return CornersUnderFace(s0, s1, shape0, shape1, normal, 1.0f, cache, deepest) +
             CornersUnderFace(s0, s1, shape1, shape0, Neg(normal), -1.0f, cache, deepest);
    }

    // The portal's depth is the distance to its last face, short of the boundary when its
    // refinement stops early: a box's edge 15 cm into another box was given 9 cm, so that the
    // push gave up while the pile sank. Along a normal as close to the true axis as two boxes'
    // portal gives, their overlap along it is what separates them. (Not for a sphere: off its
    // true axis by a few degrees, the overlap along the normal reaches past the box's edge.)
    void DeepenToOverlap(const MprShape& shape0, const MprShape& shape1, MprResult& r)
    {
      Vector3 s0Along, s0Against, s1Along, s1Against;
      shape0.SupportBothWays(r.normal, s0Along, s0Against);
      shape1.SupportBothWays(r.normal, s1Along, s1Against);
      const float overlap = Dot(Sub(s0Along, s1Against), r.normal);
      if (!(overlap > r.depth))
        return;
      r.depth = overlap;
      r.pointOn0 = Add(r.pointOn1, Scale(r.normal, overlap));
    }

    // A sphere whose centre lies outside a box overlaps it when the box's point closest to the
    // centre lies nearer than the radius, and touches it there, as deep as the radius reaches
    // past that point. The portal search only approaches this: in a pile it missed spheres a few
    // millimetres into a box and held others a few millimetres clear of one, and it gave a
    // sphere 8 cm into a box's edge 1 cm, so that the sphere pressed on into the box. Returns
    // false, leaving the pair to the portal search, when the centre lies inside the box;
    // otherwise whether they touch, and if so the normal and depth.
    bool SphereOutsideBox(const MprShape& box, const MprShape& sphere, float radius, bool& touching, MprResult& r)
    {
      const Vector3 offset = Sub(sphere.m_centre, box.m_centre);
      Vector3 closest = box.m_centre;
      for (int k = 0; k < 3; ++k)
      {
        const float reach = box.m_ownReach[k];
        closest = Add(closest, Scale(box.m_axes[k], std::clamp(Dot(offset, box.m_axes[k]), -reach, reach)));
      }
      const Vector3 gap = Sub(sphere.m_centre, closest);
      const float distance = Length(gap);
      if (!(distance > 1e-6f))
        return false;
      touching = distance < radius;
      r.normal = Scale(gap, 1.0f / distance);
      r.depth = radius - distance;
      return true;
    }

    // The portal's direction comes from whichever way its ray through the origin left the
    // shapes' difference; near a large face that ray can run almost along the face and leave at
    // its far side, so that a sphere 5 cm into a wall is given a depth of a metre and thrown
    // off at tens of metres per second. A box's face normals are directions the contact may
    // truly lie along: when one of them shows less overlap than the portal, the shapes are
    // pushed apart along it instead.
    void ShallowerFaceAxis(const MprShape& shape0, const MprShape& shape1, MprResult& r)
    {
      const MprShape* boxes[2] = {&shape0, &shape1};
      bool improved = false;
      Vector3 best = r.normal;
      float depth = r.depth;
      for (const MprShape* box : boxes)
      {
        if (box->m_collider->m_type != kBox)
          continue;
        for (int k = 0; k < 3; ++k)
        {
          const Vector3& axis = box->m_axes[k];
          // The overlap of the shapes along each way of the axis (from S0 toward S1), from the
          // four supports both ways need.
          Vector3 s0Along, s0Against, s1Along, s1Against;
          shape0.SupportBothWays(axis, s0Along, s0Against);
          shape1.SupportBothWays(axis, s1Along, s1Against);
          const Vector3 against = Neg(axis);
          const float overlaps[2] = {Dot(Sub(s0Along, s1Against), axis), Dot(Sub(s0Against, s1Along), against)};
          for (int way = 0; way < 2; ++way)
          {
            const Vector3& n = way == 0 ? axis : against;
            const float overlap = overlaps[way];
            if (overlap < depth)
            {
              depth = overlap;
              best = n;
              improved = true;
            }
          }
        }
      }
      if (!improved || !(depth >= 0.0f))
        return;
      r.normal = best;
      r.depth = depth;
      r.pointOn1 = shape1.Support(Neg(best));
      r.pointOn0 = Add(r.pointOn1, Scale(best, depth));
    }

    // Shape tests over support mappings: every overlap is recorded; contacts follow the
    // groups' response rule.
    void TestShapes(const Side& s0, const MprShape& shape0, const Side& s1, const MprShape& shape1, Response rule,
                    ContactCache* cache);

    void SupportTest(const Side& s0, const Side& s1, Response rule, ContactCache* cache)
    {
      // One collider on both bodies would have its prepared shape replaced by the second side's.
      if (s0.collider() == s1.collider())
      {
        const MprShape shape0(*s0.collider(), s0.body()->m_transform);
        const MprShape shape1(*s1.collider(), s1.body()->m_transform);
        TestShapes(s0, shape0, s1, shape1, rule, cache);
        return;
      }
      TestShapes(s0, MprShape::Prepared(*s0.collider(), s0.body()->m_transform), s1,
                 MprShape::Prepared(*s1.collider(), s1.body()->m_transform), rule, cache);
    }

    void TestShapes(const Side& s0, const MprShape& shape0, const Side& s1, const MprShape& shape1, Response rule,
                    ContactCache* cache)
    {
      MprResult r;
      bool touching = false;
      const bool exact = s0.collider()->m_type == kBox && s1.collider()->m_type == kSphere &&
                         SphereOutsideBox(shape0, shape1, static_cast<const Sphere*>(s1.collider())->Radius(), touching, r);
      if (exact && !touching)
        return;
      if (!exact)
      {
        const MprPortal portal = MprTest(shape0, shape1);
        if (!portal.hit)
          return;
        r = MprContact(portal);
      }
      RecordOverlap(s0, s1);
      if (!Responds(rule, s0, s1))
        return;
      if (!exact)
      {
        if (s0.collider()->m_type == kBox && s1.collider()->m_type == kBox)
          DeepenToOverlap(shape0, shape1, r);
        ShallowerFaceAxis(shape0, shape1, r);
      }
      // The portal's point on a sphere lands a few millimetres off the line through its centre,
      // which turns a resting sphere. The sphere's point is put on that line, the other side's
      // one depth along the normal.
      if (s1.collider()->m_type == kSphere)
      {
        const float radius = static_cast<const Sphere*>(s1.collider())->Radius();
        r.pointOn1 = Sub(shape1.m_centre, Scale(r.normal, radius));
        r.pointOn0 = Add(r.pointOn1, Scale(r.normal, r.depth));
      }
      else if (s0.collider()->m_type == kSphere)
      {
        const float radius = static_cast<const Sphere*>(s0.collider())->Radius();
        r.pointOn0 = Add(shape0.m_centre, Scale(r.normal, radius));
        r.pointOn1 = Sub(r.pointOn0, Scale(r.normal, r.depth));
      }
      if (!IsFinite(r.pointOn0) || !IsFinite(r.normal) || !std::isfinite(r.depth))
        return;
      if (s0.collider()->m_type == kBox && s1.collider()->m_type == kBox)
      {
        const Vector3 portalNormal = r.normal;
        // Corners found under a face hold that face by themselves when they reach as deep as the
        // overlap. The portal's pair of points lies wherever its refinement stopped; kept beside
        // the corners it takes a slot of the manifold, and a box landing flat is held unevenly,
        // set turning and bounced aside.
        float deepestCorner = 0.0f;
        const int corners = BoxCornerContacts(s0, shape0, s1, shape1, portalNormal, cache, deepestCorner);
        if (corners > 0 && !(r.depth > deepestCorner + kCornersFallShort))
          return;
        // Corners that fall short of the overlap leave an edge of one box crossing into the
        // other: the portal's contact holds that edge, along its own normal (the edges' common
        // perpendicular, which a face normal only approximates).
        if (corners == 0)
          r.normal = BoxFaceNormal(shape0, shape1, r.normal);
        Contact(s0, s1, r.pointOn0, r.normal, r.depth, cache);
        Contact(s0, s1, r.pointOn1, r.normal, r.depth, cache);
        return;
      }
      Contact(s0, s1, r.pointOn0, r.normal, r.depth, cache);
      Contact(s0, s1, r.pointOn1, r.normal, r.depth, cache);
    }
  }

  bool GhostLinked(const std::uint32_t* ghost, unsigned g1, unsigned g2)
  {
    if (g1 >= kGroupCount || g2 >= kGroupCount)
      return false;
    return Bit(ghost, g1, g2) || Bit(ghost, g2, g1);
  }

  bool GroupsLinked(const std::uint32_t* collide, const std::uint32_t* ghost, unsigned g1, unsigned g2)
  {
    if (g1 >= kGroupCount || g2 >= kGroupCount)
      return false;
    return Bit(collide, g1, g2) || Bit(ghost, g1, g2) || Bit(collide, g2, g1) || Bit(ghost, g2, g1);
  }

  PairRoutine& PairRoutineSlot()
  {
    static PairRoutine routine = &CollidePair;
    return routine;
  }

  void CollideSphereSphere(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache)
  {
    const Side sa{a, ia}, sb{b, ib};
    const float ra = static_cast<const Sphere*>(sa.collider())->Radius();
    const float rb = static_cast<const Sphere*>(sb.collider())->Radius();
    // The centres as the cube pre-test and the solver's lever arms see them (body * offset), so
    // that an offset sphere on a turned body is tested where it is.
    const Vector3 ca = ColliderCentre(a->m_body.m_transform, *sa.collider());
    const Vector3 cb = ColliderCentre(b->m_body.m_transform, *sb.collider());
    const float sum = ra + rb;
    const float distSq = LengthSq(Sub(ca, cb));
    if (!(sum * sum > distSq))
      return;
    const float d = std::sqrt(distSq);
    const float depth = sum - d;
    const Vector3 normal = Scale(Sub(cb, ca), 1.0f / d);
    RecordOverlap(sa, sb);
    if (!Responds(Response::GhostGate, sa, sb))
      return;
    const Vector3 point = Add(ca, Scale(normal, ra - depth / 2.0f));
    if (!IsFinite(point) || !IsFinite(normal))
      return;
    Contact(sa, sb, point, normal, depth, cache);
  }

  void CollideSphereBox(PhysicsObject* box, int ibox, PhysicsObject* sphere, int isphere, ContactCache* cache)
  {
    SupportTest(Side{box, ibox}, Side{sphere, isphere}, Response::GhostGate, cache);
  }

  void CollideBoxBox(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache)
  {
    SupportTest(Side{a, ia}, Side{b, ib}, Response::GhostGate, cache);
  }

  void CollideSphereCylinder(PhysicsObject* sphere, int isphere, PhysicsObject* cylinder, int icylinder, ContactCache* cache)
  {
    SupportTest(Side{sphere, isphere}, Side{cylinder, icylinder}, Response::CylinderMask, cache);
  }

  void CollideBoxCylinder(PhysicsObject* box, int ibox, PhysicsObject* cylinder, int icylinder, ContactCache* cache)
  {
    SupportTest(Side{box, ibox}, Side{cylinder, icylinder}, Response::CylinderMask, cache);
  }

  void CollideCylinderCylinder(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache)
  {
    SupportTest(Side{a, ia}, Side{b, ib}, Response::CylinderMask, cache);
  }

  namespace
  {
    // The cube pre-test, then the shape test the two type codes name.
    void TestColliders(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache)
    {
      Collider* ca = a->m_colliders[static_cast<std::size_t>(ia)];
      Collider* cb = b->m_colliders[static_cast<std::size_t>(ib)];
      const Vector3 centreA = ColliderCentre(a->m_body.m_transform, *ca);
      const Vector3 centreB = ColliderCentre(b->m_body.m_transform, *cb);
      const float ha = ca->m_reach, hb = cb->m_reach;
      if (centreA.x - ha > centreB.x + hb || centreB.x - hb > centreA.x + ha || centreA.y - ha > centreB.y + hb ||
          centreB.y - hb > centreA.y + ha || centreA.z - ha > centreB.z + hb || centreB.z - hb > centreA.z + ha)
        return;
      switch (ca->m_type + cb->m_type)
      {
      case kSphere + kSphere:
        CollideSphereSphere(a, ia, b, ib, cache);
        break;
      case kSphere + kBox:
        if (ca->m_type == kBox)
          CollideSphereBox(a, ia, b, ib, cache);
        else
          CollideSphereBox(b, ib, a, ia, cache);
        break;
      case kBox + kBox:
        CollideBoxBox(a, ia, b, ib, cache);
        break;
      case kSphere + kCylinder:
        if (ca->m_type == kSphere)
          CollideSphereCylinder(a, ia, b, ib, cache);
        else
          CollideSphereCylinder(b, ib, a, ia, cache);
        break;
      case kBox + kCylinder:
        if (ca->m_type == kBox)
          CollideBoxCylinder(a, ia, b, ib, cache);
        else
          CollideBoxCylinder(b, ib, a, ia, cache);
        break;
      case kCylinder + kCylinder:
        CollideCylinderCylinder(a, ia, b, ib, cache);
        break;
      default:
        break;
      }
    }

    bool AtRest(const RigidBody& body) { return !body.m_isAwake || body.IsImmovable(); }

    void MemoInputs(const PhysicsWorld& world, const PhysicsObject* a, int ia, const PhysicsObject* b, int ib,
                    float (&inputs)[PairMemoEntry::kInputFloats], std::uint32_t (&words)[4])
    {
      const Matrix4* parts[4] = {&a->m_body.m_transform, &b->m_body.m_transform,
                                 &a->m_colliders[static_cast<std::size_t>(ia)]->m_offset,
                                 &b->m_colliders[static_cast<std::size_t>(ib)]->m_offset};
      for (int k = 0; k < 4; ++k)
        std::memcpy(inputs + 16 * k, parts[k]->m, sizeof(parts[k]->m));
      const unsigned ga = a->m_logics[static_cast<std::size_t>(ia)]->m_group;
      const unsigned gb = b->m_logics[static_cast<std::size_t>(ib)]->m_group;
      words[0] = ga;
      words[1] = gb;
      words[2] = ga < kGroupCount ? world.m_ghostTable[ga] : 0u;
      words[3] = gb < kGroupCount ? world.m_ghostTable[gb] : 0u;
    }

    void Replay(const PairMemoEntry& entry, ContactCache* cache)
    {
      for (const PairMemoEvent& e : entry.events)
      {
        if (e.overlap)
          RecordOverlap(Side{e.object0, e.index0}, Side{e.object1, e.index1});
        else
          cache->AddContact(e.contact);
      }
    }
  }

  namespace
  {
    const PairMemoEntry* LinkedEntry(PhysicsObject& a, int ia, PhysicsObject& b, int ib)
    {
      // Kept by a movable side: a floor touches every body of a pile, a body only a few others.
      PhysicsObject& owner = a.m_body.IsImmovable() ? b : a;
      const PhysicsObject* other = &owner == &a ? &b : &a;
      std::vector<RestWatch::Link>& links = owner.m_rest.m_links;
      for (const RestWatch::Link& link : links)
        if (link.other == other && link.index == ia && link.otherIndex == ib)
          return link.entry;
      const PairMemoEntry* entry = a.m_world->m_pairMemo.Find(&a, ia, &b, ib);
      if (entry)
        links.push_back(RestWatch::Link{other, ia, ib, entry});
      return entry;
    }
  }

  bool ReplaySettledPair(PhysicsObject* a, PhysicsObject* b)
  {
    if (a->m_body.IsImmovable() && b->m_body.IsImmovable())
      return true;
    const PhysicsWorld& world = *a->m_world;
    // Every linked collider pair must have its record before any is handed on. Objects with
    // more linked pairs than are kept at hand are tested as usual.
    constexpr std::size_t kAtHand = 8;
    const PairMemoEntry* atHand[kAtHand];
    std::size_t found = 0;
    for (std::size_t i = 0; i < a->m_colliders.size(); ++i)
    {
      const unsigned ga = a->m_logics[i]->m_group;
      for (std::size_t j = 0; j < b->m_colliders.size(); ++j)
      {
        if (!GroupsLinked(world.m_collideTable, world.m_ghostTable, ga, b->m_logics[j]->m_group))
          continue;
        const PairMemoEntry* entry = LinkedEntry(*a, static_cast<int>(i), *b, static_cast<int>(j));
        if (!entry || !entry->valid || found == kAtHand)
          return false;
        atHand[found++] = entry;
      }
    }
    for (std::size_t k = 0; k < found; ++k)
      for (const PairMemoEvent& e : atHand[k]->events)
        if (e.overlap)
          RecordOverlap(Side{e.object0, e.index0}, Side{e.object1, e.index1});
    return true;
  }

  void CollidePair(PhysicsObject* a, PhysicsObject* b, ContactCache* cache)
  {
    if (a->m_body.IsImmovable() && b->m_body.IsImmovable())
      return;
    PhysicsWorld& world = *a->m_world;
    const bool resting = world.m_pairMemo.Enabled() && AtRest(a->m_body) && AtRest(b->m_body);
    for (std::size_t i = 0; i < a->m_colliders.size(); ++i)
    {
      ColliderLogic* la = a->m_logics[i].get();
      for (std::size_t j = 0; j < b->m_colliders.size(); ++j)
      {
        ColliderLogic* lb = b->m_logics[j].get();
        if (!GroupsLinked(world.m_collideTable, world.m_ghostTable, la->m_group, lb->m_group))
          continue;
        if (la->m_pairCallback)
          la->m_pairCallback->Call();
        if (lb->m_pairCallback)
          lb->m_pairCallback->Call();
        const int ia = static_cast<int>(i), ib = static_cast<int>(j);
        if (!resting)
        {
          TestColliders(a, ia, b, ib, cache);
          continue;
        }
        float inputs[PairMemoEntry::kInputFloats];
        std::uint32_t words[4];
        MemoInputs(world, a, ia, b, ib, inputs, words);
        PairMemoEntry& entry = world.m_pairMemo.Slot(a, ia, b, ib);
        if (entry.valid && std::memcmp(entry.inputs, inputs, sizeof(inputs)) == 0 && std::memcmp(entry.words, words, sizeof(words)) == 0)
        {
          Replay(entry, cache);
          continue;
        }
        std::memcpy(entry.inputs, inputs, sizeof(inputs));
        std::memcpy(entry.words, words, sizeof(words));
        entry.events.clear();
        entry.valid = true;
        g_recording = &entry;
        TestColliders(a, ia, b, ib, cache);
        g_recording = nullptr;
      }
    }
  }
}
