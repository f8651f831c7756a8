#pragma once
// How deep two boxes or spheres truly overlap, measured apart from the narrow phase: the least
// overlap over every axis that can separate them (the face normals, the cross products of the
// edges of two boxes, and the line from a sphere's centre to the closest point of the other
// shape). A narrow phase that under-reports a depth cannot hide it from this.
#include <algorithm>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/PhysicsWorld.h"

namespace PhysicsTest
{
  inline float OverlapAlong(const VEK::MprShape& a, const VEK::MprShape& b, const Glimmerfen::Vector3& axis)
  {
    Glimmerfen::Vector3 aAlong, aAgainst, bAlong, bAgainst;
    a.SupportBothWays(axis, aAlong, aAgainst);
    b.SupportBothWays(axis, bAlong, bAgainst);
    return std::min(VEK::Dot(aAlong, axis) - VEK::Dot(bAgainst, axis), VEK::Dot(bAlong, axis) - VEK::Dot(aAgainst, axis));
  }

  inline Glimmerfen::Vector3 ClosestOnBox(const VEK::MprShape& box, const Glimmerfen::Vector3& p)
  {
    const Glimmerfen::Vector3 d = VEK::Sub(p, box.m_centre);
    Glimmerfen::Vector3 q = box.m_centre;
    for (int k = 0; k < 3; ++k)
      q = VEK::Add(q, VEK::Scale(box.m_axes[k], std::clamp(VEK::Dot(d, box.m_axes[k]), -box.m_ownReach[k], box.m_ownReach[k])));
    return q;
  }

  // Positive when the shapes overlap; zero or less when they are apart.
  inline float TrueOverlap(const VEK::MprShape& a, const VEK::MprShape& b)
  {
    std::vector<Glimmerfen::Vector3> axes;
    auto add = [&axes](const Glimmerfen::Vector3& v) {
      const float length = VEK::Length(v);
      if (length > 1e-6f)
        axes.push_back(VEK::Scale(v, 1.0f / length));
    };
    const bool boxA = a.m_collider->m_type == VEK::kBox, boxB = b.m_collider->m_type == VEK::kBox;
    for (int k = 0; k < 3; ++k)
    {
      if (boxA)
        add(a.m_axes[k]);
      if (boxB)
        add(b.m_axes[k]);
      if (boxA && boxB)
        for (int l = 0; l < 3; ++l)
          add(VEK::Cross(a.m_axes[k], b.m_axes[l]));
    }
    if (!boxA && !boxB)
      add(VEK::Sub(b.m_centre, a.m_centre));
    else if (!boxB)
      add(VEK::Sub(b.m_centre, ClosestOnBox(a, b.m_centre)));
    else if (!boxA)
      add(VEK::Sub(a.m_centre, ClosestOnBox(b, a.m_centre)));
    float least = 1e30f;
    for (const Glimmerfen::Vector3& axis : axes)
      least = std::min(least, OverlapAlong(a, b, axis));
    return least;
  }

  // The deepest true overlap between two objects of the world that are not both immovable.
  inline float DeepestTrueOverlap(const VEK::PhysicsWorld& world)
  {
    const std::vector<VEK::PhysicsObject*>& objects = world.m_objects;
    std::vector<VEK::MprShape> shapes;
    shapes.reserve(objects.size());
    for (const VEK::PhysicsObject* o : objects)
      shapes.emplace_back(*o->m_colliders[0], o->m_body.m_transform);
    float deepest = 0.0f;
    for (std::size_t i = 0; i < objects.size(); ++i)
      for (std::size_t j = i + 1; j < objects.size(); ++j)
      {
        if (objects[i]->m_body.IsImmovable() && objects[j]->m_body.IsImmovable())
          continue;
        const float reach = objects[i]->m_colliders[0]->m_reach + objects[j]->m_colliders[0]->m_reach;
        if (VEK::LengthSq(VEK::Sub(shapes[i].m_centre, shapes[j].m_centre)) > 3.0f * reach * reach)
          continue;
        deepest = std::max(deepest, TrueOverlap(shapes[i], shapes[j]));
      }
    return deepest;
  }
}
