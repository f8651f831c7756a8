/*
 * Tests the physics component as a game uses it: objects are spawned from documents, the arena is
 * run frame by frame, and the results are read from the body, the object's transform and the
 * collision events. In the usual flow a spawned object joins the body group, which can touch the
 * floor's group, and after each frame the pose of its body is copied to its transform. An object
 * local to a parent goes the other way, from transform to body. Event handlers may create and
 * delete objects while events go out, so two listener classes do just that. Error reports are
 * taken and compared wherever bad input is given on purpose.
 */
#include <cmath>

#include "Core/ConnectMember.h"
#include "Math/MathUtils.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "PhysicsBindingSupport.h"
#include "Support/GfTest.h"

namespace PhysicsBindingTest
{
  namespace
  {
    // The group the fixture puts the floor in during SetUp.
    constexpr unsigned kFloorGroup = 12;
    constexpr unsigned kBodyGroup = 14;

    // False for a null object, so a failed lookup cannot pass as a match.
    bool SameHandle(ObjectHandle a, const Object* b) { return b && a == b->GetHandle(); }
  }

  TEST_F(PhysicsFixture, ASphereDroppedOnTheFloorComesToRestAndItsTransformFollowsTheBody)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(1.0f, 2.0f, 3.0f));
    PhysicsComponent* body = PhysicsOf(ball);
    ASSERT_NE(body, nullptr);
    body->JoinGroup(kBodyGroup);
    Transform* transform = TransformOf(ball);
    const Vector3 floorBefore = TransformOf(Floor())->GetTranslation();
    float lowest = 10.0f;
    bool slept = false;
    // 900 frames of 1/60 s are 15 seconds, time enough for the fall, the bounces and the wait for
    // sleep.
    for (int frame = 0; frame < 900; ++frame)
    {
      Frame();
      const Vector3 p = body->GetPosition();
      const Vector3 t = transform->GetTranslation();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << frame;
      // The object is where its body is, every frame.
      ASSERT_EQ(t.x, p.x) << frame;
      // Compared exactly, not within a tolerance: the transform must hold a copy of this frame's
      // position, not last frame's.
      ASSERT_EQ(t.y, p.y) << frame;
      ASSERT_EQ(t.z, p.z) << frame;
      lowest = std::min(lowest, p.z);
      // Latched, so one sleeping frame anywhere in the run is enough.
      slept = slept || !body->IsAwake();
    }
    EXPECT_GT(lowest, 0.25f);  // never sinks through the floor
    EXPECT_NEAR(body->GetPosition().z, 0.49f, 0.03f);
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 0.05f);
    EXPECT_NEAR(body->GetPosition().y, 2.0f, 0.05f);
    EXPECT_LT(std::sqrt(VEK::LengthSq(body->GetVelocity())), 0.05f);
    EXPECT_TRUE(slept);
    // The static floor's object stays where the document put it.
    const Vector3 floorAfter = TransformOf(Floor())->GetTranslation();
    EXPECT_EQ(floorAfter.z, floorBefore.z);
  }

  // Both objects of a contact are told, each naming the other; a receiver that declines physics
  // messages still hears of the start and the end.
  TEST_F(PhysicsFixture, BothObjectsOfAContactHearStartedPersistedAndEndedNamingTheOther)
  {
    for (bool floorReceives : {true, false})
    {
      SCOPED_TRACE(floorReceives);
      // The second pass has the floor decline messages, which may silence only its persisted
      // events.
      PhysicsOf(Floor())->m_receivesPhysicsMessages = floorReceives;
      GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 0.6f));
      PhysicsComponent* body = PhysicsOf(ball);
      body->JoinGroup(kBodyGroup);
      CollisionProbe* onBall = Probe(ball);
      CollisionProbe* onFloor = Probe(Floor());
      int frames = 0;
      // Stops at the first frame that brings an event, so exactly one entry is expected below. The
      // limit of 120 frames keeps a missing contact from looping for good.
      while (onBall->m_events.empty() && frames++ < 120)
        Frame();
      ASSERT_EQ(onBall->m_events.size(), 1u);
      EXPECT_EQ(onBall->m_events[0].name, "CollisionStarted");
      EXPECT_TRUE(SameHandle(onBall->m_events[0].parent, Floor()));
      ASSERT_EQ(onFloor->m_events.size(), 1u);
      EXPECT_EQ(onFloor->m_events[0].name, "CollisionStarted");
      EXPECT_TRUE(SameHandle(onFloor->m_events[0].parent, ball));
      EXPECT_EQ(body->GetNumCurrentCollisions(), 1u);

      // One persisted event for each frame the contact lasts, and no second start. The floor gets
      // five or none, depending on its flag.
      Frames(5);
      EXPECT_EQ(onBall->Count("CollisionPersisted"), 5u);
      EXPECT_EQ(onFloor->Count("CollisionPersisted"), floorReceives ? 5u : 0u);
      EXPECT_EQ(onBall->Count("CollisionStarted"), 1u);

      // Moving the body far away breaks the contact, and the very next frame must report the end
      // to both sides, whatever the floor's flag says.
      body->SetPosition(Vector3(0.0f, 0.0f, 20.0f));
      Frame();
      EXPECT_EQ(onBall->Count("CollisionEnded"), 1u);
      EXPECT_EQ(onFloor->Count("CollisionEnded"), 1u);
      EXPECT_TRUE(SameHandle(onBall->m_events.back().parent, Floor()));
      EXPECT_TRUE(SameHandle(onFloor->m_events.back().parent, ball));
      EXPECT_EQ(body->GetNumCurrentCollisions(), 0u);
      // Once the end has been told, a further frame without contact must add nothing.
      const std::size_t seen = onBall->m_events.size();
      Frame();
      EXPECT_EQ(onBall->m_events.size(), seen);
      // Takes the ball away so that the second pass begins with nothing touching the floor.
      m_factory->MarkGocForDeletion(ball);
      m_factory->DestroyMarkedObjects();
    }
  }

  // Events are counted by pairs of colliders, not of objects. The crate brings collider 0 and the
  // added box becomes 1; both touch the floor's one collider, which gives two starts, two current
  // collisions and later two ends.
  TEST_F(PhysicsFixture, TwoColliderPairsGiveTwoEventsAndTwoCurrentCollisions)
  {
    GameObjectComposition* crate = Spawn("Crate.xml", Vector3(0.0f, 0.0f, 0.45f));
    PhysicsComponent* body = PhysicsOf(crate);
    EXPECT_EQ(body->AddColliderBox(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f)), 1u);
    body->JoinGroup(kBodyGroup);
    CollisionProbe* onFloor = Probe(Floor());
    Frame();
    EXPECT_EQ(onFloor->Count("CollisionStarted"), 2u);
    EXPECT_EQ(body->GetNumCurrentCollisions(), 2u);
    body->SetPosition(Vector3(0.0f, 0.0f, 30.0f));
    Frame();
    EXPECT_EQ(onFloor->Count("CollisionEnded"), 2u);
  }

  TEST_F(PhysicsFixture, TwoObjectsThatKeepTheDefaultGroupNeverTouch)
  {
    // Puts the floor back into group 3, the one a new collider starts in. The ball joins no group,
    // so both are in 3, which does not collide with itself.
    PhysicsOf(Floor())->JoinGroup(3);
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 1.0f));
    CollisionProbe* onBall = Probe(ball);
    Frames(120);
    EXPECT_TRUE(onBall->m_events.empty());
    EXPECT_LT(PhysicsOf(ball)->GetPosition().z, -1.0f);  // fell through the floor
  }

  // Falling out of the world, or a rotation that converts to no angles, deletes the object's
  // whole hierarchy from the top.
  TEST_F(PhysicsFixture, AnObjectLostBelowTheWorldOrWithABrokenRotationIsDeletedFromItsTopMostAncestor)
  {
    // The first pass loses the object by falling, the second by a rotation that is not a number.
    for (int broken = 0; broken < 2; ++broken)
    {
      SCOPED_TRACE(broken);
      ObjectHandle top = m_factory->CreateGameObject("Tower.xml", m_arena);
      GameObjectComposition* bottom = Goc(m_factory->GetHandleByName("Bottom"));
      ASSERT_NE(bottom, nullptr);
      // Taken before the deletion, because the pointer may not be used afterwards while the handle
      // can still be asked whether it is valid.
      const ObjectHandle bottomHandle = bottom->GetHandle();
      PhysicsComponent* body = PhysicsOf(bottom);
      if (broken)
      {
        // The step keeps a body's rotation finite, so the pose copy is handed the broken one.
        body->GetPhysicsObject()->m_body.m_orientation.x = std::nanf("");
        body->UpdateTransformFromBody();
      }
      else
      {
        // At 200 units per second a frame moves the body by a little over 3 units, so one step
        // takes it from -999 to about -1002.
        body->SetPosition(Vector3(0.0f, 0.0f, -999.0f));
        body->SetVelocity(Vector3(0.0f, 0.0f, -200.0f));
        Frames(2);
        EXPECT_TRUE(top.IsValid());  // the pose copy reads the position the frame began with
        Frame();
      }
      // The loss only marks the hierarchy; the objects go here. The handle of the top must turn
      // invalid although it was the bottom one that was lost.
      m_factory->DestroyMarkedObjects();
      EXPECT_FALSE(top.IsValid());
      EXPECT_FALSE(bottomHandle.IsValid());
      EXPECT_EQ(Physics()->GetComponentCount(), 1u);  // the floor's
      for (const auto& r : GfTest::TakeReports()) ADD_FAILURE() << r.function << ": " << r.message;
    }
  }

  // Zero angles on the object become a half turn about y on the body, the quaternion (0, 1, 0, 0).
  // Read back as angles it is pi about x and pi about z, which together equal that half turn. The
  // copy to the transform gives pi on all three axes; half turns about x, y and z cancel out, so
  // the transform still has the rotation it began with.
  TEST_F(PhysicsFixture, ZeroAnglesGiveTheBodyItsHalfTurnAndTheTransformTheSameRotation)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 5.0f));
    PhysicsComponent* body = PhysicsOf(ball);
    const VEK::Quaternion& q = body->GetPhysicsObject()->m_body.m_orientation;
    EXPECT_EQ(q.x, 0.0f);
    // Negative zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(q.x));
    EXPECT_EQ(q.y, 1.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    const Vector3 r = body->GetRotation();
    EXPECT_NEAR(r.x, 3.1415927f, 1e-5f);
    EXPECT_NEAR(r.y, 0.0f, 1e-5f);
    EXPECT_NEAR(r.z, 3.1415927f, 1e-5f);
    Frame();
    float x = 0, y = 0, z = 0;
    TransformOf(ball)->GetRotationAngles(x, y, z);
    EXPECT_NEAR(x, 3.1415927f, 1e-5f);
    EXPECT_NEAR(y, 3.1415927f, 1e-5f);
    EXPECT_NEAR(z, 3.1415927f, 1e-5f);
  }

  // Compares matrices rather than angles, since one rotation can be written as several sets of
  // angles, as the copy of zero angles to three half turns shows.
  TEST_F(PhysicsFixture, AYawOnlyObjectKeepsItsTransformMatrixThroughThePoseCopy)
  {
    for (float yaw : {0.5f, 1.5707964f})
    {
      // Left uninitialised so that the yaw, the position and the mass are in place before Init
      // makes the body from them.
      ObjectHandle handle = m_factory->CreateGameObjectButDontInit("Ball.xml", m_arena);
      GameObjectComposition* ball = Goc(handle);
      TransformOf(ball)->SetRotationZ(yaw);
      TransformOf(ball)->SetTranslation(Vector3(5.0f, 0.0f, 5.0f));
      PhysicsOf(ball)->m_mass = 0.0f;  // holds still: only the rotation round trip counts
      ball->Init();
      const Matrix4 before = TransformOf(ball)->GetRotationMatrix();
      Frame();
      const Matrix4 after = TransformOf(ball)->GetRotationMatrix();
      for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-5f) << yaw << " element " << i;
    }
  }

  // A cylinder local to its parent starts its body at its local position, and from the first
  // frame on the body follows the object, not the other way round.
  TEST_F(PhysicsFixture, AnObjectLocalToItsParentMovesItsBody)
  {
    ObjectHandle carrier = m_factory->CreateGameObject("Carried.xml", m_arena);
    GameObjectComposition* carried = Goc(m_factory->GetHandleByName("Carried"));
    ASSERT_NE(carried, nullptr);
    PhysicsComponent* body = PhysicsOf(carried);
    // The body starts at the local position, with x at 0; the parent's offset is not yet in it.
    EXPECT_EQ(body->GetPosition().x, 0.0f);
    EXPECT_EQ(body->GetPosition().z, 2.0f);
    // Turning the parent must carry over to the body on the next frame. Its x becomes 10, the
    // world position, while the object's own local z stays 2.
    TransformOf(Goc(carrier))->SetRotationZ(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(body->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().z, 2.0f);
    const VEK::Quaternion& q = body->GetPhysicsObject()->m_body.m_orientation;
    // A quaternion holds half the angle, so the parent's turn of 0.5 about z gives sin(0.25) and
    // cos(0.25). No half turn is added on this path, unlike for a body that drives its transform.
    EXPECT_NEAR(q.z, std::sin(0.25f), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(0.25f), 1e-5f);
    EXPECT_EQ(TransformOf(carried)->GetTranslation().z, 2.0f);
  }

  // An unknown name is reported and leaves the inverse masses alone. Disabling x sets that axis to
  // 0 while y keeps 1, and enabling everything brings x back to 1.
  TEST_F(PhysicsFixture, SetDynamicsWithANameOutsideTheListReportsAndChangesNothing)
  {
    PhysicsComponent* body = PhysicsOf(Spawn("Ball.xml", Vector3(0.0f, 0.0f, 5.0f)));
    const Vector3 before = body->GetPhysicsObject()->m_body.m_axisInverseMass;
    body->SetDynamics("DISABLE_W");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::PhysicsComponent::SetDynamics", "Dynamic DISABLE_W is not valid"));
    EXPECT_EQ(body->GetPhysicsObject()->m_body.m_axisInverseMass.x, before.x);
    body->SetDynamics("DISABLE_X_LINEAR");
    EXPECT_EQ(body->GetPhysicsObject()->m_body.m_axisInverseMass.x, 0.0f);
    EXPECT_EQ(body->GetPhysicsObject()->m_body.m_axisInverseMass.y, 1.0f);
    body->SetDynamics("ENABLE_ALL_DYNAMICS");
    EXPECT_EQ(body->GetPhysicsObject()->m_body.m_axisInverseMass.x, 1.0f);
  }

  TEST_F(PhysicsFixture, ColliderMethodsReachEveryColliderAndIgnoreABadIndex)
  {
    PhysicsComponent* body = PhysicsOf(Spawn("Crate.xml", Vector3(0.0f, 0.0f, 5.0f)));
    // The crate already has collider 0, so the returned indices are 1 and 2.
    EXPECT_EQ(body->AddColliderSphere(Vector3(0.0f, 0.0f, 1.0f), 0.25f), 1u);
    EXPECT_EQ(body->AddColliderCylinder(Vector3(0.0f, 0.0f, -1.0f), 0.25f, 0.5f), 2u);
    body->SetFrictionCoefOnAllColliders(0.3f);
    VEK::PhysicsObject* object = body->GetPhysicsObject();
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(object->GetLogic(i)->m_friction, 0.3f) << i;
    // With three colliders the valid indices are 0 to 2. Calls with 3, just past the end, and 7
    // must leave the frictions and groups as they were.
    body->SetFrictionOnCollider(3, 0.9f);
    body->SetRestitutionOnCollider(7, 0.9f);
    body->ColliderJoinGroup(3, 19);
    body->RotateCollider(3, Vector3(1.0f, 0.0f, 0.0f));
    for (unsigned i = 0; i < 3; ++i)
    {
      EXPECT_FLOAT_EQ(object->GetLogic(i)->m_friction, 0.3f) << i;
      EXPECT_EQ(object->GetLogic(i)->m_group, 3u) << i;
    }
    // A valid index moves that one collider; the first stays in group 3.
    body->ColliderJoinGroup(1, 19);
    EXPECT_EQ(object->GetLogic(1)->m_group, 19u);
    EXPECT_EQ(object->GetLogic(0)->m_group, 3u);
    // The engine's surface values apply to the first collider, the default to those added later.
    EXPECT_FLOAT_EQ(object->GetLogic(0)->m_restitution, 0.25f);
    EXPECT_FLOAT_EQ(object->GetLogic(1)->m_restitution, 0.0f);
  }

  // A collider type the system does not know is reported on Init and leaves the component without
  // a body. From then on its methods must be harmless: adding a collider returns 0, the getters
  // return zeros and the physics system does not count the component.
  TEST_F(PhysicsFixture, WithoutABodyEveryMethodDoesNothingAndReturnsZeros)
  {
    ObjectHandle handle = m_factory->CreateGameObjectButDontInit("Shaped.xml", m_arena);
    GameObjectComposition* shaped = Goc(handle);
    PhysicsComponent* body = PhysicsOf(shaped);
    body->m_initialColliderType = "Capsule";
    shaped->Init();
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::PhysicsSubSystem::OnPhysicsComponentCreated", "Capsule"));
    EXPECT_EQ(body->GetPhysicsObject(), nullptr);
    EXPECT_EQ(body->AddColliderBox(Vector3(0, 0, 0), Vector3(1, 1, 1)), 0u);
    EXPECT_EQ(body->AddColliderSphere(Vector3(0, 0, 0), 1.0f), 0u);
    body->AddVelocity(Vector3(1, 2, 3));
    body->SetPosition(Vector3(1, 2, 3));
    // With a body this name would be reported. Without one the call returns silently, which the
    // check for leftover reports at the end confirms.
    body->SetDynamics("DISABLE_W");
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
    EXPECT_EQ(body->GetPosition().z, 0.0f);
    EXPECT_EQ(body->GetInverseMass(), 0.0f);
    EXPECT_FALSE(body->IsAwake());
    Frame();
    EXPECT_EQ(Physics()->GetComponentCount(), 1u);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  // What a script does: the bound methods by name, with the values scripts pass.
  TEST_F(PhysicsFixture, AScriptPushesASleepingBodyAndReadsItsVelocity)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 0.5f));
    PhysicsComponent* body = PhysicsOf(ball);
    body->JoinGroup(kBodyGroup);
    int frames = 0;
    // The body has to fall asleep first, as the point is that a push wakes it. The limit of 2000
    // frames ends the wait if it never does.
    while (body->IsAwake() && frames++ < 2000)
      Frame();
    ASSERT_FALSE(body->IsAwake());
    const float x0 = body->GetPosition().x;

    MetaData* meta = GetMeta<PhysicsComponent>();
    // Finds the method by name in the type's records and invokes it on the body. An unknown name,
    // or a member that is not a function, leaves the result empty, which the caller checks before
    // reading it.
    auto call = [&](const char* name, const VariantRef* args, int count) {
      const Meta::MemberRecord* record = meta->GetMember(name);
      EXPECT_NE(record, nullptr) << name;
      Variant out;
      if (record && record->m_memberKind == Meta::MemberFunction)
        static_cast<const Meta::FunctionRecord*>(record)->m_function.Invoke(out, body, args, count);
      return out;
    };
    Vector3 push(0.02f, 0.0f, 0.0f);
    const VariantRef args[] = {VariantRef::Of(push)};
    call("AddVelocity", args, 1);
    Frame();
    Variant velocity = call("GetVelocity", nullptr, 0);
    ASSERT_FALSE(velocity.IsEmpty());
    // The type is confirmed before the data is read as a Vector3.
    ASSERT_EQ(velocity.GetMeta(), GetMeta<Vector3>());
    EXPECT_GT(static_cast<const Vector3*>(velocity.GetData())->x, 0.0f);
    EXPECT_GT(body->GetPosition().x, x0);
    // At 0.02 units per second, eleven frames of 1/60 s would cover about 0.0037 if nothing slowed
    // the body, so the bound of 0.002 leaves room for friction.
    Frames(10);
    EXPECT_GT(body->GetPosition().x, x0 + 0.002f);
  }

  // A handler that makes a physics object and adds a collider to the sender while the events go
  // out changes nothing for the frame in progress.
  class Spawner : public Object
  {
  public:
    void OnStarted(CollisionStartedEvent* event)
    {
      // One new object is enough; later starts are ignored while it exists.
      if (m_spawned.IsValid())
        return;
      m_spawned = m_factory->CreateGameObjectAtPosition("Ball.xml", m_arena, Vector3(5.0f, 5.0f, 0.45f));
      // The event names the other party of the contact. With the handler connected to the ball,
      // that is the floor, so the floor gains a collider in the middle of the events.
      if (Object* sender = event->m_parent.Get())
        if (GameObjectComposition* goc = dynamic_cast<GameObjectComposition*>(sender))
          if (PhysicsComponent* physics = goc->FindComponent<PhysicsComponent>())
            physics->AddColliderBox(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f));
      // Without the body group the new ball could not touch the floor and would have no contact to
      // report.
      if (GameObjectComposition* goc = dynamic_cast<GameObjectComposition*>(m_spawned.Get()))
        goc->FindComponent<PhysicsComponent>()->JoinGroup(14);
    }
    Factory* m_factory = nullptr;
    ObjectHandle m_arena;
    ObjectHandle m_spawned;
  };

  TEST_F(PhysicsFixture, AHandlerThatMakesAPhysicsObjectDuringTheEventsIsSafeAndTheObjectJoinsNextFrame)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 0.45f));
    PhysicsOf(ball)->JoinGroup(kBodyGroup);
    Spawner* spawner = GF_NEW(Spawner)();
    spawner->m_factory = m_factory;
    spawner->m_arena = m_arena;
    ConnectMember(static_cast<Object*>(ball), "CollisionStarted", spawner, &Spawner::OnStarted);
    Frame();
    ASSERT_TRUE(spawner->m_spawned.IsValid());
    // The floor, the first ball and the new one; the component is counted at once, although its
    // contacts wait for the next frame.
    EXPECT_EQ(Physics()->GetComponentCount(), 3u);
    // Connected after the frame that made the ball. Had the ball taken part in that frame, its
    // start would have gone out unheard and the count below would be 0. It rests far from the
    // small box added at the floor's centre, so it makes one contact, not two.
    CollisionProbe* onNew = Probe(Goc(spawner->m_spawned));
    Frames(3);
    EXPECT_EQ(onNew->Count("CollisionStarted"), 1u);
    GF_DELETE(spawner);
  }
}

namespace PhysicsBindingTest
{
  // Deletes what touches it, as a script's handler would: through the Factory's queue.
  class Remover : public Object
  {
  public:
    // Marks the object but does not destroy it, so the objects of the frame in progress stay valid
    // until the queue is worked off.
    void OnStarted(CollisionStartedEvent* event)
    {
      m_factory->MarkGocForDeletion(event->m_parent);
      ++m_heard;
    }
    Factory* m_factory = nullptr;
    int m_heard = 0;
  };

  TEST_F(PhysicsFixture, AHandlerThatDeletesTheOtherObjectLetsTheFrameFinishAndTheBodyGoes)
  {
    GameObjectComposition* ball = Spawn("Ball.xml", Vector3(0.0f, 0.0f, 0.45f));
    PhysicsOf(ball)->JoinGroup(kBodyGroup);
    CollisionProbe* onFloor = Probe(Floor());
    Remover* remover = GF_NEW(Remover)();
    remover->m_factory = m_factory;
    ConnectMember(static_cast<Object*>(ball), "CollisionStarted", remover, &Remover::OnStarted);
    Frame();
    EXPECT_EQ(remover->m_heard, 1);
    // The floor is marked by the ball's handler during this same frame, yet it must still receive
    // its own start event.
    EXPECT_EQ(onFloor->Count("CollisionStarted"), 1u);  // the floor's own events still went out
    // Now the floor really goes, and with it its component and its body, which leaves the ball as
    // the one object in the world.
    m_factory->DestroyMarkedObjects();
    EXPECT_EQ(Floor(), nullptr);
    EXPECT_EQ(Physics()->GetComponentCount(), 1u);
    EXPECT_EQ(Physics()->GetWorld()->m_objects.size(), 1u);
    Frames(30);
    EXPECT_LT(PhysicsOf(ball)->GetPosition().z, 0.0f);  // nothing holds it up now
    // The contact with the deleted floor must not linger in the ball's count.
    EXPECT_EQ(PhysicsOf(ball)->GetNumCurrentCollisions(), 0u);
    GF_DELETE(remover);
  }
}
