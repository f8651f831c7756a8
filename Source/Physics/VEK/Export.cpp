/*
 * Turns a physics world into plain text, one value or heading to a line. PhysicsWorld::Export
 * opens the file and passes its stream down through the object, body, collider and logic writers.
 * They share nothing but that stream, so the order of calls is the layout of the file. Counts and
 * some values have no heading and are known only by position.
 */
#include "Physics/VEK/Export.h"

#include <fstream>

#include "Physics/VEK/PhysicsWorld.h"

namespace VEK
{
  namespace
  {
    // Text is kept apart from Value, where a const char* would convert to bool and print as 1.
    void Line(std::ostream& out, const char* text) { out << text << '\n'; }
    // At a stream's default six significant digits 0.123456789 comes out as 0.123457, so the text
    // does not keep the exact float.
    void Value(std::ostream& out, float value) { out << value << '\n'; }
    void Value(std::ostream& out, bool value) { out << (value ? 1 : 0) << '\n'; }
    void Value(std::ostream& out, const Vector3& v) { out << '(' << v.x << ", " << v.y << ", " << v.z << ")\n"; }
    void Value(std::ostream& out, const Quaternion& q)
    {
      out << '(' << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")\n";
    }
    // All four rows share one line: the identity gives [(1, 0, 0, 0) (0, 1, 0, 0) (0, 0, 1, 0) (0,
    // 0, 0, 1)].
    void Value(std::ostream& out, const Matrix4& m)
    {
      out << '[';
      for (int r = 0; r < 4; ++r)
      {
        out << (r == 0 ? "(" : " (");
        for (int c = 0; c < 4; ++c)
          out << (c == 0 ? "" : ", ") << El(m, r, c);
        out << ')';
      }
      out << "]\n";
    }
    template <typename T>
    void Labelled(std::ostream& out, const char* label, const T& value)
    {
      Line(out, label);
      Value(out, value);
    }
  }

  void WriteRigidBody(std::ostream& out, const RigidBody& body)
  {
    // This figure is the inverse mass, and the next one the inverse per axis: a stored 0.5 prints
    // as 0.5, not as 2.
    Labelled(out, "# Mass", body.m_inverseMass);
    Labelled(out, "# Mass Vector", body.m_axisInverseMass);
    Labelled(out, "# Position", body.m_position);
    Labelled(out, "# Rotation", body.m_orientation);
    Labelled(out, "# Velocity", body.m_velocity);
    Labelled(out, "# Angular Velocity", body.m_angularVelocity);
    Labelled(out, "# Acceleration", body.m_acceleration);
    Labelled(out, "# Angular Acceleration", body.m_angularAcceleration);
    Labelled(out, "# Transform", body.m_transform);
    Labelled(out, "# Inverse Inertia Tensor", body.m_inverseInertiaTensor);
    Labelled(out, "# Inverse World Inertia Tensor", body.m_inverseWorldInertiaTensor);
    Labelled(out, "# Force", body.m_force);
    Labelled(out, "# Torque", body.m_torque);
    Labelled(out, "# Last Frame Acceleration", body.m_lastFrameAcceleration);
    Labelled(out, "# Last Frame Angular Acceleration", body.m_lastFrameAngularAcceleration);
    Labelled(out, "# Linear Damping", body.m_linearDamping);
    Labelled(out, "# Angular Damping", body.m_angularDamping);
    Labelled(out, "# Motion", body.m_motion);
    Labelled(out, "# Is Awake", body.m_isAwake);
    Labelled(out, "# Can Sleep", body.m_canSleep);
    Labelled(out, "# Is Static", body.m_staticBackup);
    Value(out, body.m_staticBackupAxis);
  }

  void WriteCollider(std::ostream& out, const Collider& collider)
  {
    Line(out, "# Collider Type");
    out << collider.m_type << '\n';
    Labelled(out, "# Cubic Bounding Volume", collider.m_boundingHalfSize);
    Labelled(out, "# Offset", collider.m_offset);
    Line(out, "# Collider Properties");
    switch (collider.m_type)
    {
    case kSphere:
    case kCylinder:
    {
      // Three floats are read for either kind, so the data must hold at least three.
      const float* shape = collider.GetShapeData();
      Value(out, Vec(shape[0], shape[1], shape[2]));
      break;
    }
    case kBox:
    {
      const Box& box = static_cast<const Box&>(collider);
      // A box's numbers follow without subheadings: half extents one float to a line, then
      // corners, directions and reference points as vectors. Reordering these loops changes what
      // each line means.
      for (float e : box.m_halfExtents)
        Value(out, e);
      for (const Vector3& corner : box.m_corners)
        Value(out, corner);
      for (const Vector3& direction : box.m_directions)
        Value(out, direction);
      for (const Vector3& reference : box.m_referencePoints)
        Value(out, reference);
      break;
    }
    // Other kinds leave the properties heading with nothing under it.
    default:
      break;
    }
  }

  void WriteColliderLogic(std::ostream& out, const ColliderLogic& logic)
  {
    Line(out, "# Group");
    out << static_cast<unsigned>(logic.m_group) << '\n';
    Labelled(out, "# Friction", logic.m_friction);
    Labelled(out, "# Restitution", logic.m_restitution);
  }

  void WritePhysicsObject(std::ostream& out, const PhysicsObject& object)
  {
    Line(out, "# Physics Object Start -------------------------------");
    Line(out, "# RigidBody -----");
    WriteRigidBody(out, object.m_body);
    out << static_cast<unsigned>(object.m_colliders.size()) << '\n';
    // The two lists run in parallel: m_logics needs an entry for every collider, since the
    // collider count alone bounds the loop.
    for (std::size_t i = 0; i < object.m_colliders.size(); ++i)
    {
      Line(out, "# Collider -----");
      WriteCollider(out, *object.m_colliders[i]);
      Line(out, "# Logic -----");
      WriteColliderLogic(out, *object.m_logics[i]);
    }
    Line(out, "# Physics Object End ---------------------------------");
  }

  void PhysicsWorld::Export(const std::string& fileName) const
  {
    // The trunc flag empties an existing file and also lets in and out together create an absent
    // one.
    std::fstream out(fileName, std::ios::in | std::ios::out | std::ios::trunc);
    if (!out.is_open())
      return;
    out << static_cast<unsigned>(m_objects.size()) << '\n';
    for (std::size_t i = 0; i < m_objects.size(); ++i)
    {
      out << "# Object Number " << static_cast<unsigned>(i) << " -------------------------------\n";
      WritePhysicsObject(out, *m_objects[i]);
    }
  }
}
