/*
 * Runs the physics scenes on Bullet behind the Peer interface, set up so that its results can be
 * compared with the other engine's. The constructor fixes the contact rules, gravity and solver
 * effort, Add turns a BodySetup into a rigid body and returns its index, and Step advances the
 * world by one fixed step. The queries read a body's state by that index, or the contacts left by
 * the latest step. Bodies stay until the destructor takes the world apart.
 */
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsPeer.h"

namespace PhysicsBench
{
  namespace
  {
    // Bullet multiplies the two frictions by default; this takes the smaller, so 0.7 against 0.1
    // gives 0.1 and not 0.07.
    btScalar MinFriction(const btCollisionObject* a, const btCollisionObject* b)
    {
      return std::min(a->getFriction(), b->getFriction());
    }
    btScalar MaxRestitution(const btCollisionObject* a, const btCollisionObject* b)
    {
      return std::max(a->getRestitution(), b->getRestitution());
    }

    class BulletPeer : public Peer
    {
    public:
      explicit BulletPeer(const PeerOptions& options)
        : m_options(options),
          m_configuration(),
          m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration)
      {
        // These callbacks and the deactivation time are Bullet globals, shared by all worlds in
        // the process, not settings of this one.
        gCalculateCombinedFrictionCallback = &MinFriction;
        gCalculateCombinedRestitutionCallback = &MaxRestitution;
        gDeactivationTime = 3.3f;
        m_world.setGravity(btVector3(options.gravity.x, options.gravity.y, options.gravity.z));
        m_world.getSolverInfo().m_numIterations = 5;
      }

      ~BulletPeer() override
      {
        // Removal shrinks the array, so walking down from the end keeps the remaining indices
        // valid. A body does not own its motion state, which is why that is deleted separately and
        // first.
        for (int i = m_world.getNumCollisionObjects() - 1; i >= 0; --i)
        {
          btCollisionObject* object = m_world.getCollisionObjectArray()[i];
          btRigidBody* body = btRigidBody::upcast(object);
          if (body && body->getMotionState())
            delete body->getMotionState();
          m_world.removeCollisionObject(object);
          delete object;
        }
      }

      int Add(const BodySetup& setup) override
      {
        // For a sphere, half.x is the radius and the other two are ignored.
        if (setup.box)
          m_shapes.push_back(std::make_unique<btBoxShape>(btVector3(setup.half.x, setup.half.y, setup.half.z)));
        else
          m_shapes.push_back(std::make_unique<btSphereShape>(setup.half.x));
        btCollisionShape* shape = m_shapes.back().get();
        btVector3 inertia(0, 0, 0);
        // A mass of zero makes a Bullet body static, and its inertia stays zero.
        if (setup.mass > 0.0f)
          shape->calculateLocalInertia(setup.mass, inertia);
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(setup.position.x, setup.position.y, setup.position.z));
        start.setRotation(btQuaternion(btVector3(0, 0, 1), setup.zRotation));
        btRigidBody::btRigidBodyConstructionInfo info(setup.mass, new btDefaultMotionState(start), shape, inertia);
        info.m_friction = setup.friction;
        info.m_restitution = setup.restitution;
        // The option is the share of velocity kept per second, while Bullet wants the share lost:
        // 0.9 becomes 0.1, and 1.0 means no damping.
        const btScalar damping = 1.0f - m_options.damping;
        info.m_linearDamping = damping;
        info.m_angularDamping = damping;
        auto* body = new btRigidBody(info);
        body->setLinearVelocity(btVector3(setup.velocity.x, setup.velocity.y, setup.velocity.z));
        if (!m_options.sleeping)
          body->setActivationState(DISABLE_DEACTIVATION);
        else
          body->setSleepingThresholds(0.01f, 0.01f);
        m_world.addRigidBody(body);
        m_bodies.push_back(body);
        // Static bodies take indices too: a floor added first is 0 and the next body 1.
        return static_cast<int>(m_bodies.size()) - 1;
      }

      // The elapsed time equals the fixed step, so a call runs exactly one substep with nothing
      // carried over.
      void Step() override { m_world.stepSimulation(0.016f, 1, 0.016f); }

      Vec Position(int i) const override
      {
        const btVector3& p = m_bodies[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
      }
      Vec Velocity(int i) const override
      {
        const btVector3& v = m_bodies[static_cast<std::size_t>(i)]->getLinearVelocity();
        return {v.x(), v.y(), v.z()};
      }
      bool Asleep(int i) const override
      {
        return m_bodies[static_cast<std::size_t>(i)]->getActivationState() == ISLAND_SLEEPING;
      }

      float MaxPenetration() const override
      {
        // Distances are negative in overlap, so -0.004 counts as 0.004 deep. Starting from zero
        // discards contacts that are still apart.
        float deepest = 0.0f;
        btDispatcher* dispatcher = const_cast<btDiscreteDynamicsWorld&>(m_world).getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
        {
          const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
          for (int k = 0; k < manifold->getNumContacts(); ++k)
            deepest = std::max(deepest, -manifold->getContactPoint(k).getDistance());
        }
        return deepest;
      }

    private:
      PeerOptions m_options;
      // The world keeps pointers to the four members declared before it, so they must be built
      // earlier and destroyed later than it.
      btDefaultCollisionConfiguration m_configuration;
      btCollisionDispatcher m_dispatcher;
      btDbvtBroadphase m_broadphase;
      btSequentialImpulseConstraintSolver m_solver;
      btDiscreteDynamicsWorld m_world;
      std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
      std::vector<btRigidBody*> m_bodies;
    };
  }

  std::unique_ptr<Peer> MakeBullet(const PeerOptions& options) { return std::make_unique<BulletPeer>(options); }
}
