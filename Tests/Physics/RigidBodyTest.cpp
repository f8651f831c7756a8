/*
 * Checks the motion and mass properties of single bodies against values worked out by hand, with
 * no contact playing a part. Some tests put a body in a Scene, change its fields directly and read
 * them back after a number of 0.016 s steps; others call RigidBody or the quaternion functions
 * without a world. Gravity is global and set by the Scene constructor, so each new Scene also
 * resets what an earlier test left there. Expected rotations are built as plain matrices by Rot
 * and compared with what the engine makes of a quaternion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Support/GfTest.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  float Diag(const Glimmerfen::Matrix4& m, int i) { return VEK::El(m, i, i); }

  // Rotation matrices of column vectors about one axis.
  Glimmerfen::Matrix4 Rot(int axis, float angle)
  {
    // Only four entries are written, so the 1 on the axis's own diagonal and the zeros must come
    // from the default-constructed matrix. Taking i and j in cyclic order gives the right sign for
    // each axis: for axis 2 they are 0 and 1, so -sin lands in row 0, column 1.
    Glimmerfen::Matrix4 m;
    const float c = std::cos(angle), s = std::sin(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    VEK::SetEl(m, i, i, c);
    VEK::SetEl(m, i, j, -s);
    VEK::SetEl(m, j, i, s);
    VEK::SetEl(m, j, j, c);
    return m;
  }

  Glimmerfen::Matrix4 MatrixOf(const VEK::Quaternion& q)
  {
    // Converts through a body's own UpdateTransform, so the tests see the same quaternion
    // convention as the simulation.
    VEK::RigidBody body(V(0, 0, 0), 1.0f);
    body.m_orientation = q;
    body.UpdateTransform();
    return body.m_transform;
  }

  // Compares the rotation part alone; translation and the bottom row are ignored.
  void ExpectRotationNear(const Glimmerfen::Matrix4& a, const Glimmerfen::Matrix4& b, float tolerance)
  {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(VEK::El(a, r, c), VEK::El(b, r, c), tolerance) << "element " << r << "," << c;
  }
}

// v' = (v - 0.16) d^2 and z' = z + 0.016 (v - 0.16) d with d = 0.9^0.016: gravity, then damping
// in the force phase, the move, and damping again after the move.
TEST(RigidBody, FreeFallFollowsTheIntegratorRecurrence)
{
  struct Row
  {
    int steps;
    float v;
    float z;
  };
  // For one step d is about 0.998316, so v = -0.16 * d^2 = -0.159461 and z = 10 - 0.016 * 0.16 * d
  // = 9.997444. Each row starts a new scene, so the step counts do not add up.
  for (const Row row : {Row{1, -0.159461f, 9.997444f}, Row{10, -1.570678f, 9.860847f}, Row{100, -13.559095f, -1.583580f}})
  {
    Scene scene;
    VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 0, 10), 1.0f, 3);
    scene.Step(row.steps);
    EXPECT_NEAR(o->m_body.m_velocity.z, row.v, 2e-4f) << row.steps << " steps";
    EXPECT_NEAR(o->m_body.m_position.z, row.z, 5e-4f) << row.steps << " steps";
    EXPECT_EQ(o->m_body.m_position.x, 0.0f);
  }
}

TEST(RigidBody, InverseInertiaOfEachShapeAndOfACompound)
{
  struct Case
  {
    const char* name;
    float mass;
    float expected[3];
  };
  Scene scene;
  VEK::PhysicsObject* sphere = scene.Add(scene.Make<VEK::Sphere>(2.0f), V(0, 0, 0), 1.0f, 3);
  VEK::PhysicsObject* box = scene.Add(scene.Make<VEK::Box>(1.0f, 2.0f, 3.0f), V(0, 0, 0), 12.0f, 3);
  VEK::PhysicsObject* cylinder = scene.Add(scene.Make<VEK::Cylinder>(1.0f, 2.0f), V(0, 0, 0), 12.0f, 3);
  const VEK::PhysicsObject* objects[] = {sphere, box, cylinder};
  // Sphere: 0.4 * 1 * 2^2 = 1.6, inverse 0.625. Box: the arguments are half sizes, so the edges
  // are 2, 4, 6 and the x entry is 12 / 12 * (16 + 36) = 52. Cylinder: the axis is z and the
  // second argument acts as the full height, giving 12 * (3 * 1 + 4) / 12 = 7 across and 12 * 1 /
  // 2 = 6 along.
  const Case cases[] = {{"sphere", 1, {0.625f, 0.625f, 0.625f}},
                        {"box", 12, {1 / 52.0f, 1 / 40.0f, 1 / 20.0f}},
                        {"cylinder", 12, {1 / 7.0f, 1 / 7.0f, 1 / 6.0f}}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(Diag(objects[i]->m_body.m_inverseInertiaTensor, k), cases[i].expected[k], 1e-6f) << cases[i].name;

  // A sphere (r 1) and a box (1, 1, 1) on one body of mass 1: the product of the two tensors.
  VEK::PhysicsObject* compound = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f, 3);
  compound->AddCollider(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f));
  compound->ComputeInertia();
  // 0.4 * 0.6667 = 0.2667, so the inverse is 3.75; adding the tensors would give about 0.94
  // instead.
  const float product = 0.4f * (8.0f / 12.0f);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(Diag(compound->m_body.m_inverseInertiaTensor, k), 1.0f / product, 1e-5f);

  VEK::PhysicsObject* immovable = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 0.0f, 3);
  // All sixteen entries are checked, so even the corner entry (3,3) must be zero for an immovable
  // body.
  for (unsigned i = 0; i < 16; ++i)
  {
    EXPECT_EQ(immovable->m_body.m_inverseInertiaTensor.m[i], 0.0f);
    EXPECT_EQ(immovable->m_body.m_inverseWorldInertiaTensor.m[i], 0.0f);
  }
}

TEST(RigidBody, DynamicsCodesLockTheirAxes)
{
  struct Case
  {
    // Codes 1 to 3 lock movement along one axis and leave turning about that axis alone; 4 locks
    // all movement; 5 to 7 lock movement along one axis but no turning; 8 locks all turning; 9, 10
    // and 11 leave turning about z, x and y. Codes 0, 12 and -1 leave everything free.
    int code;
    float axis[3];
    // The fourth value is the corner entry (3,3), which is 1 except under code 8, where the whole
    // diagonal is zero.
    float inertia[4];
  };
  // A unit box of mass 1: inverse inertia 1.5 on each axis.
  const Case cases[] = {
      {0, {1, 1, 1}, {1.5f, 1.5f, 1.5f, 1}},  {1, {0, 1, 1}, {1.5f, 0, 0, 1}},     {2, {1, 0, 1}, {0, 1.5f, 0, 1}},
      {3, {1, 1, 0}, {0, 0, 1.5f, 1}},        {4, {0, 0, 0}, {1.5f, 1.5f, 1.5f, 1}}, {5, {0, 1, 1}, {1.5f, 1.5f, 1.5f, 1}},
      {6, {1, 0, 1}, {1.5f, 1.5f, 1.5f, 1}}, {7, {1, 1, 0}, {1.5f, 1.5f, 1.5f, 1}}, {8, {1, 1, 1}, {0, 0, 0, 0}},
      {9, {1, 1, 1}, {0, 0, 1.5f, 1}},        {10, {1, 1, 1}, {1.5f, 0, 0, 1}},     {11, {1, 1, 1}, {0, 1.5f, 0, 1}},
      {12, {1, 1, 1}, {1.5f, 1.5f, 1.5f, 1}}, {-1, {1, 1, 1}, {1.5f, 1.5f, 1.5f, 1}}};
  for (const Case& c : cases)
  {
    Scene scene;
    VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 1.0f, 3);
    o->SetDynamics(c.code);
    const VEK::RigidBody& b = o->m_body;
    EXPECT_EQ(b.m_axisInverseMass.x, c.axis[0]) << "code " << c.code;
    EXPECT_EQ(b.m_axisInverseMass.y, c.axis[1]) << "code " << c.code;
    EXPECT_EQ(b.m_axisInverseMass.z, c.axis[2]) << "code " << c.code;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(Diag(b.m_inverseInertiaTensor, k), c.inertia[k], 1e-6f) << "code " << c.code << " entry " << k;
  }

  Scene scene;
  VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 2.0f, 3);
  // Linear locks add up: locking y afterwards must not free x again.
  o->SetDynamics(VEK::DISABLE_X);
  o->SetDynamics(VEK::DISABLE_Y_LINEAR);
  EXPECT_EQ(o->m_body.m_axisInverseMass.x, 0.0f);
  EXPECT_EQ(o->m_body.m_axisInverseMass.y, 0.0f);
  // Must bring back values for mass 2, not mass 1: inverse mass 0.5 and inverse inertia 1.5 / 2 =
  // 0.75. The world tensor has to follow at once, as no step runs in between.
  o->SetDynamics(VEK::ENABLE_ALL_DYNAMICS);
  EXPECT_EQ(o->m_body.m_axisInverseMass.x, 0.5f);
  EXPECT_EQ(o->m_body.m_axisInverseMass.y, 0.5f);
  EXPECT_NEAR(Diag(o->m_body.m_inverseInertiaTensor, 1), 0.75f, 1e-6f);
  EXPECT_NEAR(Diag(o->m_body.m_inverseWorldInertiaTensor, 1), 0.75f, 1e-6f);
}

// From the cap of 0.001 the motion measure halves every second: 0.001 * 0.5^(0.016 n) falls
// below 0.0001 at n = 208, after the step that applied the cap.
TEST(RigidBody, FreshBodyAtRestSleepsAtTheStepTheMotionMeasureGives)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), 1.0f, 3);
  scene.Step();
  EXPECT_FLOAT_EQ(o->m_body.m_motion, 0.001f);
  // 207 halvings leave about 0.0001007, still above the threshold; the next step gives about
  // 0.0000997. With the step that applied the cap, the body falls asleep at step 209.
  scene.Step(207);
  EXPECT_TRUE(o->m_body.m_isAwake);
  scene.Step();
  EXPECT_FALSE(o->m_body.m_isAwake);

  Scene restless(V(0, 0, 0));
  VEK::PhysicsObject* r = restless.Add(restless.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), 1.0f, 3);
  r->m_body.m_canSleep = false;
  restless.Step(1000);
  EXPECT_TRUE(r->m_body.m_isAwake);
}

TEST(RigidBody, SleepingBodyIgnoresGravityUntilWoken)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 3), 1.0f, 3);
  // The exact count at which this body falls asleep, as the test above works out; a change to the
  // motion measure or its threshold moves both.
  scene.Step(209);
  ASSERT_FALSE(o->m_body.m_isAwake);
  // Changes the global gravity under a world that already exists; a sleeping body must not pick it
  // up.
  VEK::Gravity() = V(0, 0, -10);
  scene.Step(10);
  EXPECT_FALSE(o->m_body.m_isAwake);
  EXPECT_EQ(o->m_body.m_position.z, 3.0f);
  // A push the size of a script's velocity change wakes it through the motion measure.
  o->m_body.m_velocity = V(1, 0, 0);
  // Wake is not called here: the step itself has to notice the velocity, and moves the body in
  // that same step.
  scene.Step();
  EXPECT_TRUE(o->m_body.m_isAwake);
  EXPECT_GT(o->m_body.m_position.x, 0.0f);
}

// A push or a velocity given to a sleeping body from outside the step must move it in the next
// step and keep it moving, however small: the motion measure of a body asleep for a while sits
// below the threshold, and the step that applies the velocity would put it straight back to
// sleep with its velocity zeroed.
TEST(RigidBody, WokenBodyKeepsASmallVelocityPastTheNextStep)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 3), 1.0f, 3);
  scene.Step(300);
  ASSERT_FALSE(o->m_body.m_isAwake);
  // Both speeds use the same body, so the second pass relies on the first one ending with it
  // asleep.
  for (float speed : {0.002f, 0.05f})
  {
    const float x0 = o->m_body.m_position.x;
    o->m_body.m_velocity = V(speed, 0, 0);
    o->m_body.Wake();
    scene.Step();
    EXPECT_TRUE(o->m_body.m_isAwake) << speed;
    EXPECT_GT(o->m_body.m_position.x, x0) << speed;
    const float x1 = o->m_body.m_position.x;
    // Ten more steps catch a body that is woken for one step and then put back to sleep.
    scene.Step(10);
    EXPECT_TRUE(o->m_body.m_isAwake) << speed;
    EXPECT_GT(o->m_body.m_velocity.x, 0.0f) << speed;
    EXPECT_GT(o->m_body.m_position.x, x1) << speed;
    // Left alone, it comes to rest and sleeps again.
    scene.Step(2000);
    EXPECT_FALSE(o->m_body.m_isAwake) << speed;
  }
}

TEST(RigidBody, SetStaticKeepsABackupAndIgnoresARestoreWithoutOne)
{
  VEK::RigidBody half(V(0, 0, 0), 2.0f);
  half.SetStatic(true);
  // The backup is the inverse mass plus one, 0.5 + 1, so an immovable body's backup of 1 still
  // differs from zero.
  EXPECT_FLOAT_EQ(half.m_staticBackup, 1.5f);
  // Cleared by hand, so the 0.5 expected below can come only from the backup.
  half.m_inverseMass = 0.0f;
  half.SetStatic(false);
  EXPECT_FLOAT_EQ(half.m_inverseMass, 0.5f);

  VEK::RigidBody immovable(V(0, 0, 0), 0.0f);
  immovable.SetStatic(true);
  EXPECT_FLOAT_EQ(immovable.m_staticBackup, 1.0f);
  immovable.SetStatic(false);
  EXPECT_EQ(immovable.m_inverseMass, 0.0f);

  VEK::RigidBody never(V(0, 0, 0), 4.0f);
  // No backup was taken, so the call must leave the mass alone rather than restore from an empty
  // one.
  never.SetStatic(false);
  EXPECT_FLOAT_EQ(never.m_inverseMass, 0.25f);
  EXPECT_FLOAT_EQ(never.m_axisInverseMass.x, 0.25f);
}

TEST(RigidBody, AddForceAtPointScalesTheWholeTorque)
{
  VEK::RigidBody body(V(1, 0, 0), 1.0f);
  body.m_torque = V(0, 0, 3);
  // The arm is (2,0,0) - (1,0,0) = (1,0,0), and its cross product with the force adds 1 about z.
  // The factor scales the torque already gathered as well, but not the force.
  body.AddForceAtPoint(V(0, 1, 0), V(2, 0, 0), 2.0f);
  EXPECT_FLOAT_EQ(body.m_force.y, 1.0f);
  EXPECT_FLOAT_EQ(body.m_torque.z, 8.0f);  // (3 + 1) * 2
  // A factor of zero means no scaling rather than no torque: 8 + 1 = 9.
  body.AddForceAtPoint(V(0, 1, 0), V(2, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(body.m_torque.z, 9.0f);
}

TEST(Quaternion, YawPitchRollIsYawAfterPitchAfterRoll)
{
  const float triples[][3] = {{0.3f, 0.0f, 0.0f}, {0.0f, -0.7f, 0.0f}, {0.4f, 1.1f, -0.6f}, {2.0f, -0.5f, 1.3f}};
  for (const auto& t : triples)
  {
    // With column vectors the rightmost factor acts first: roll about z, then pitch about x, then
    // yaw about y.
    const Glimmerfen::Matrix4 expected = VEK::MatMul(VEK::MatMul(Rot(1, t[0]), Rot(0, t[1])), Rot(2, t[2]));
    ExpectRotationNear(MatrixOf(VEK::QuaternionRotationYawPitchRoll(t[0], t[1], t[2])), expected, 1e-5f);
  }
}

TEST(Quaternion, MultiplyAppliesTheFirstRotationFirst)
{
  const VEK::Quaternion first = VEK::QuaternionRotationYawPitchRoll(0.0f, 0.0f, 0.5f);   // about z
  const VEK::Quaternion second = VEK::QuaternionRotationYawPitchRoll(0.0f, 0.9f, 0.0f);  // about x
  // The matrix product lists the later rotation first, the reverse of QuaternionMultiply's
  // argument order.
  const Glimmerfen::Matrix4 expected = VEK::MatMul(Rot(0, 0.9f), Rot(2, 0.5f));
  ExpectRotationNear(MatrixOf(VEK::QuaternionMultiply(first, second)), expected, 1e-5f);
  const VEK::Quaternion zero{0, 0, 0, 0};
  // A zero quaternion has no direction to keep, so it must become the identity instead of dividing
  // by zero.
  const VEK::Quaternion unit = VEK::QuaternionNormalize(zero);
  EXPECT_EQ(unit.w, 1.0f);
}

TEST(RigidBody, SpinAboutZIntegratesToTheRotationAngle)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), 1.0f, 3);
  // A keep factor of 1 loses no spin, so 100 steps of 0.016 s at 1 rad/s turn the body by exactly
  // 1.6 rad, within the tolerance.
  o->m_body.m_angularDamping = 1.0f;
  o->m_body.m_canSleep = false;
  o->m_body.m_angularVelocity = V(0, 0, 1);
  scene.Step(100);
  ExpectRotationNear(o->m_body.m_transform, Rot(2, 1.6f), 1e-4f);
}

// Damping is a keep factor per second; a negative value would make the power undefined and a
// value above 1 would grow the speed without bound.
TEST(RigidBody, DampingOutsideZeroToOneStaysFinite)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* negative = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 0, 0), 1.0f, 3);
  // Placed 100 m away so the two spheres cannot touch and disturb each other's speed.
  VEK::PhysicsObject* large = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(100, 0, 0), 1.0f, 3);
  negative->m_body.m_linearDamping = -0.5f;
  large->m_body.m_linearDamping = 40.0f;
  large->m_body.m_canSleep = negative->m_body.m_canSleep = false;
  negative->m_body.m_velocity = large->m_body.m_velocity = V(1, 0, 0);
  scene.Step(2000);
  EXPECT_TRUE(AllFinite(*scene.world));
  // A negative factor acts as 0 and stops the body completely, while 40 acts as 1 and leaves its
  // speed unchanged after 2000 steps.
  EXPECT_EQ(negative->m_body.m_velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(large->m_body.m_velocity.x, 1.0f);
}
