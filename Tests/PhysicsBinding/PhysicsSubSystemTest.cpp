#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "PhysicsBindingSupport.h"
#include "Platform/OsHeadless.h"
#include "Support/GfTest.h"

namespace PhysicsBindingTest
{
  namespace
  {
    // Only button, state and device vary; tests pass state 1 for a press and 0 for a release. The
    // event lives on this stack frame, so handlers may use it only during the dispatch.
    void SendInput(Space* space, unsigned button, unsigned state, unsigned device = 4)
    {
      HardwareInputStandIn event(button, state, device);
      space->DispatchEvent("HardwareInputEvent", &event, 0.0f);
    }

    // Runs the test body in a fresh temporary working directory.
    class TempWorkingDirectory
    {
    public:
      // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
      // array and not a string literal. On failure it returns null, the path stays empty and the
      // working directory is left alone, which is why the test asserts on Path() first.
      TempWorkingDirectory()
      {
        char pattern[] = "/tmp/gf-physics-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
        m_previous = std::filesystem::current_path();
        if (!m_path.empty())
          std::filesystem::current_path(m_path);
      }
      // The old directory is restored before the temporary one is removed, so the process never
      // stands in a directory that is being deleted.
      ~TempWorkingDirectory()
      {
        std::filesystem::current_path(m_previous);
        if (!m_path.empty())
          std::filesystem::remove_all(m_path);
      }
      const std::filesystem::path& Path() const { return m_path; }

    private:
      std::filesystem::path m_path;
      std::filesystem::path m_previous;
    };

    class PerformanceProbe : public Object
    {
    public:
      // Copies the number out, so the probe needs nothing from the event after the handler
      // returns.
      void OnPerformance(PhysicsPerformanceEvent* event) { m_scales.push_back(event->m_scale); }
      std::vector<float> m_scales;
    };

    // Spends time on the test's counter while the physics update runs.
    class SlowHandler : public Object
    {
    public:
      explicit SlowHandler(Platform::FakePerformanceCounter& counter) : m_counter(counter) {}
      void OnStarted(CollisionStartedEvent*) { m_counter.AdvanceSeconds(0.25); }
      // Held by reference because it must be the very counter the test installed; the counter has
      // to outlive this handler.
      Platform::FakePerformanceCounter& m_counter;
    };
  }

  // One row of the shape table. Dimensions that a shape does not use are left at 0, and expectB is
  // compared for the cylinder only.
  struct ShapeCase
  {
    const char* type;
    float halfX, radius, height;
    float scaleX, scaleZ, scale;
    int colliderType;
    float expectA, expectB;  // box: half extent x, y; sphere: radius; cylinder: radius, height
  };

  TEST_F(PhysicsFixture, BodiesTakeTheirShapeAndSizeFromTheComponentAndTheTransformScales)
  {
    // The scales differ so that a wrong factor shows. Box: 1 * X scale 2 * scale 3 = 6. Sphere:
    // 0.5 * 3 = 1.5, with X scale 2 and Z scale 5 ignored. Cylinder: height 2 * Z scale 2 * scale
    // 3 = 12, while the radius 0.5 * 3 = 1.5 takes no Z scale.
    const ShapeCase cases[] = {
        {"Box", 1.0f, 0.0f, 0.0f, 2.0f, 1.0f, 3.0f, VEK::kBox, 6.0f, 0.0f},
        {"Sphere", 0.0f, 0.5f, 0.0f, 2.0f, 5.0f, 3.0f, VEK::kSphere, 1.5f, 0.0f},
        {"Cylinder", 0.0f, 0.5f, 2.0f, 1.0f, 2.0f, 3.0f, VEK::kCylinder, 1.5f, 12.0f},
    };
    for (const ShapeCase& c : cases)
    {
      SCOPED_TRACE(c.type);
      GameObjectComposition* object = Goc(m_factory->CreateGameObjectButDontInit("Shaped.xml", m_arena));
      PhysicsComponent* physics = PhysicsOf(object);
      Transform* transform = TransformOf(object);
      physics->m_initialColliderType = c.type;
      physics->m_halfExtentX = c.halfX;
      physics->m_radius = c.radius;
      physics->m_height = c.height;
      physics->m_mass = 2.0f;
      transform->SetScaleX(c.scaleX);
      transform->SetScaleZ(c.scaleZ);
      transform->SetScale(c.scale);
      transform->SetTranslation(Vector3(1.0f, 2.0f, 3.0f));
      // Every field and scale above has to be set by now, since the body and its collider are made
      // from them here.
      object->Init();
      ASSERT_NE(physics->GetPhysicsObject(), nullptr);
      const VEK::Collider* collider = physics->GetPhysicsObject()->GetCollider(0);
      // Fatal on a mismatch, because the static_casts below are valid only when the collider
      // really has this type.
      ASSERT_EQ(collider->m_type, c.colliderType);
      if (c.colliderType == VEK::kBox)
        EXPECT_FLOAT_EQ(static_cast<const VEK::Box*>(collider)->m_halfExtents[0], c.expectA);
      else if (c.colliderType == VEK::kSphere)
        EXPECT_FLOAT_EQ(static_cast<const VEK::Sphere*>(collider)->Radius(), c.expectA);
      else
      {
        EXPECT_FLOAT_EQ(static_cast<const VEK::Cylinder*>(collider)->Radius(), c.expectA);
        EXPECT_FLOAT_EQ(static_cast<const VEK::Cylinder*>(collider)->Height(), c.expectB);
      }
      // Mass 2 is held as its inverse, 1 / 2 = 0.5.
      EXPECT_FLOAT_EQ(physics->GetInverseMass(), 0.5f);
      EXPECT_EQ(physics->GetPosition().z, 3.0f);
      VEK::ColliderLogic* logic = physics->GetPhysicsObject()->GetLogic(0);
      EXPECT_FLOAT_EQ(logic->m_friction, 0.1f);
      EXPECT_FLOAT_EQ(logic->m_restitution, 0.25f);
      EXPECT_EQ(logic->m_group, 3u);
      EXPECT_EQ(Physics()->GetOwnerHandle(physics->GetPhysicsObject()), object->GetHandle());
      // Each pass removes its object, so the next shape is not created on top of this one at the
      // same translation.
      m_factory->MarkGocForDeletion(object);
      m_factory->DestroyMarkedObjects();
    }
  }

  TEST_F(PhysicsFixture, KinematicAndImmovableBodies)
  {
    GameObjectComposition* object = Goc(m_factory->CreateGameObjectButDontInit("Ball.xml", m_arena));
    // Set before Init; the body then gets zero inverse mass on each axis and a zero inverse
    // inertia tensor, so neither forces nor torques can move it.
    PhysicsOf(object)->m_isKinematic = true;
    object->Init();
    const VEK::RigidBody& body = PhysicsOf(object)->GetPhysicsObject()->m_body;
    EXPECT_EQ(body.m_axisInverseMass.x, 0.0f);
    EXPECT_EQ(body.m_axisInverseMass.y, 0.0f);
    EXPECT_EQ(body.m_axisInverseMass.z, 0.0f);
    for (unsigned i = 0; i < 16; ++i)
      EXPECT_EQ(body.m_inverseInertiaTensor.m[i], 0.0f) << i;
    // The static floor keeps its backup: inverse mass 0 plus one.
    EXPECT_FLOAT_EQ(PhysicsOf(Floor())->GetPhysicsObject()->m_body.m_staticBackup, 1.0f);
    // Two immovable objects never meet.
    GameObjectComposition* pad = Goc(m_factory->CreateGameObjectButDontInit("Crate.xml", m_arena));
    // Mass 0 makes the crate immovable, like the floor.
    PhysicsOf(pad)->m_mass = 0.0f;
    pad->Init();
    PhysicsOf(pad)->JoinGroup(12);
    CollisionProbe* onPad = Probe(pad);
    Frames(3);
    EXPECT_TRUE(onPad->m_events.empty());
  }

  TEST_F(PhysicsFixture, ReleasingTTogglesDebugDrawingWhateverTheDevice)
  {
    Space* arena = Arena();
    EXPECT_FALSE(Physics()->GetDebugDrawStatus());
    SendInput(arena, 84, 1);  // pressed
    EXPECT_FALSE(Physics()->GetDebugDrawStatus());
    SendInput(arena, 84, 0);
    EXPECT_TRUE(Physics()->GetDebugDrawStatus());
    // Releasing another button must leave the switch on.
    SendInput(arena, 85, 0);
    EXPECT_TRUE(Physics()->GetDebugDrawStatus());
    SendInput(arena, 84, 0, 0);  // a pad's number: the device is not looked at
    EXPECT_FALSE(Physics()->GetDebugDrawStatus());
    // An event without the input members changes nothing and reports nothing.
    LevelStartedEvent other;
    // Handlers are found by the event's name, so one can receive an event of another type under
    // it. Drawing is off at this point, and a mistaken toggle would show as true.
    arena->DispatchEvent("HardwareInputEvent", &other, 0.0f);
    EXPECT_FALSE(Physics()->GetDebugDrawStatus());
  }

  TEST_F(PhysicsFixture, DebugDrawingDrawsEachBodyThroughTheSink)
  {
    RecordingSink sink;
    Physics()->SetDebugDrawSink(&sink);
    GameObjectComposition* crate = Spawn("Crate.xml", Vector3(0.0f, 0.0f, 10.0f));
    PhysicsComponent* physics = PhysicsOf(crate);
    physics->JoinGroup(14);
    physics->AddColliderSphere(Vector3(0.0f, 0.0f, 1.0f), 0.25f);
    // A frame with drawing still off must send nothing to the sink.
    Frame();
    EXPECT_TRUE(sink.m_lines.empty());
    SendInput(Arena(), 84, 0);
    Frame();
    // The floor has no debug drawing; the crate: the heading, 64 corner lines, one sphere.
    ASSERT_EQ(sink.m_lines.size(), 65u);
    // Read after the frame that drew, so the match with the drawn heading shows that drawing uses
    // the position the step ended with.
    const Vector3 p = physics->GetPosition();
    EXPECT_FLOAT_EQ(sink.m_lines[0].to.y - sink.m_lines[0].from.y, 8.0f);
    EXPECT_FLOAT_EQ(sink.m_lines[0].from.z, p.z);
    EXPECT_EQ(sink.m_lines[0].color.r, 1.0f);
    // Group 14 (binary 1110): colour (2/3, 1, 0).
    EXPECT_FLOAT_EQ(sink.m_lines[1].color.r, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(sink.m_lines[1].color.g, 1.0f);
    EXPECT_FLOAT_EQ(sink.m_lines[1].color.b, 0.0f);
    float longest = 0.0f;
    // Starts at 1 to leave out the heading, whose length of 8 would hide the cube's diagonal of
    // about 1.73.
    for (std::size_t i = 1; i < sink.m_lines.size(); ++i)
      longest = std::max(longest, std::sqrt(VEK::LengthSq(VEK::Sub(sink.m_lines[i].to, sink.m_lines[i].from))));
    EXPECT_NEAR(longest, std::sqrt(3.0f), 1e-4f);  // the unit cube's diagonal
    ASSERT_EQ(sink.m_spheres.size(), 1u);
    EXPECT_FLOAT_EQ(sink.m_spheres[0].radius, 0.25f);
    EXPECT_FLOAT_EQ(sink.m_spheres[0].centre.z, p.z + 1.0f);
  }

  TEST_F(PhysicsFixture, ReleasingPWritesTheExportNamedByTheLocalTime)
  {
    TempWorkingDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    // The file name takes month-day-year_hour-minute without padding, so 7 March 2013 14:05:31
    // gives 3-7-2013_14-5 and the seconds are dropped.
    Platform::FixedLocalClock clock({2013, 3, 7, 14, 5, 31});
    Platform::SetLocalClock(&clock);
    Spawn("Ball.xml", Vector3(0.0f, 0.0f, 4.0f));
    SendInput(Arena(), 80, 1);
    EXPECT_FALSE(std::filesystem::exists("PhysicsExport_3-7-2013_14-5"));
    SendInput(Arena(), 80, 0);
    // Uninstalled before the next fatal assertion, which could otherwise return while the global
    // still pointed at the local clock.
    Platform::SetLocalClock(nullptr);
    ASSERT_TRUE(std::filesystem::exists(directory.Path() / "PhysicsExport_3-7-2013_14-5"));
    std::ifstream file("PhysicsExport_3-7-2013_14-5");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
      lines.push_back(line);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[1], "# Object Number 0 -------------------------------");
    EXPECT_EQ(lines[2], "# Physics Object Start -------------------------------");
    EXPECT_EQ(lines[3], "# RigidBody -----");
    EXPECT_EQ(lines[4], "# Mass");
    EXPECT_EQ(lines[5], "0");  // the immovable floor
    std::size_t ends = 0, second = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
      ends += lines[i] == "# Physics Object End ---------------------------------" ? 1 : 0;
      if (lines[i] == "# Object Number 1 -------------------------------")
        second = i;
    }
    EXPECT_EQ(ends, 2u);
    ASSERT_GT(second, 0u);
    // Offsets run from the object's own heading: the value under "# Mass" is four lines on, just
    // as the floor's heading at 1 has its value at 5.
    EXPECT_EQ(lines[second + 4], "1");  // the ball's inverse mass
    // No frame has run since the spawn, so the ball has not begun to fall.
    EXPECT_EQ(lines[second + 8], "(0, 0, 4)");
    EXPECT_EQ(lines[second + 10], "(0, -0, 1, 0)");
  }

  TEST_F(PhysicsFixture, EachUpdateReportsTheTimeThePhysicsTookOnItsSpace)
  {
    Platform::FakePerformanceCounter counter;
    Platform::SetPerformanceCounter(&counter);
    PerformanceProbe* probe = GF_NEW(PerformanceProbe)();
    ConnectMember(static_cast<Object*>(Arena()), "PhysicsPerformance", probe, &PerformanceProbe::OnPerformance);
    // Low enough to touch the floor in the first frame, so the slow handler runs inside that
    // update.
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 0.45f));
    PhysicsOf(ball)->JoinGroup(14);
    SlowHandler* slow = GF_NEW(SlowHandler)(counter);
    ConnectMember(static_cast<Object*>(ball), "CollisionStarted", slow, &SlowHandler::OnStarted);
    Frames(2);
    Platform::SetPerformanceCounter(nullptr);
    ASSERT_EQ(probe->m_scales.size(), 2u);
    EXPECT_FLOAT_EQ(probe->m_scales[0], 0.25f);  // the handler's time is inside the update
    // The contact goes on, but CollisionStarted is not sent again, so nothing advances the counter
    // in the second update.
    EXPECT_FLOAT_EQ(probe->m_scales[1], 0.0f);
    GF_DELETE(slow);
    GF_DELETE(probe);
  }

  TEST_F(PhysicsFixture, SetGravityChangesEveryWorld)
  {
    Physics()->SetGravity(Vector3(0.0f, 0.0f, -20.0f));
    EXPECT_EQ(VEK::Gravity().z, -20.0f);
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 50.0f));
    Frame();
    // -0.32 is -20 * 0.016. The ball starts at height 50, so no contact with the floor disturbs
    // the fall.
    EXPECT_NEAR(PhysicsOf(ball)->GetVelocity().z, -0.32f, 0.01f);
  }

  // The space's systems may go before its objects: the components then live on without bodies.
  TEST_F(PhysicsFixture, ComponentsOutliveTheirSystemWithoutTheirBodies)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 5.0f));
    PhysicsComponent* physics = PhysicsOf(ball);
    PhysicsSubSystem* system = Physics();
    // Taken out of the space before deletion, so that the frame at the end does not update a
    // deleted system.
    Arena()->RemoveSystem(system);
    GF_DELETE(system);
    EXPECT_EQ(physics->GetPhysicsObject(), nullptr);
    EXPECT_EQ(physics->GetPhysicsSystem(), nullptr);
    // Without a body the call has no effect, and the velocity reads as zero.
    physics->AddVelocity(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(physics->GetVelocity().x, 0.0f);
    Frame();
  }
}
