#pragma once
// One scene description run on two rigid-body libraries: VEK and Bullet, with matched settings
// (gravity (0, 0, -10), fixed 0.016 s steps, 5 solver iterations, friction 0.1 combined by the
// minimum, restitution 0.25 combined by the maximum, damping 0.81 per second, sleeping on).
#include <memory>
#include <string>

namespace PhysicsBench
{
  struct Vec
  {
    float x, y, z;
  };

  struct BodySetup
  {
    bool box;
    Vec half;      // box half extents; x is the radius of a sphere
    Vec position;
    float mass;    // 0: immovable
    Vec velocity;
    float friction = 0.1f;
    float restitution = 0.25f;
    float zRotation = 0.0f;  // radians about z
  };

  struct PeerOptions
  {
    // A body sleeps once |v| and |w| stay below 0.01 for 3.3 s, VEK's thresholds, in both.
    bool sleeping = true;
    // Damping as a keep factor per second; 0.81 is VEK's 0.9 applied twice per step.
    float damping = 0.81f;
    Vec gravity{0.0f, 0.0f, -10.0f};
  };

  class Peer
  {
  public:
    virtual ~Peer() = default;
    virtual int Add(const BodySetup& body) = 0;
    virtual void Step() = 0;
    virtual Vec Position(int body) const = 0;
    virtual Vec Velocity(int body) const = 0;
    virtual bool Asleep(int body) const = 0;
    // Deepest penetration among all current contacts (positive when overlapping).
    virtual float MaxPenetration() const = 0;
  };

  std::unique_ptr<Peer> MakeVek(const PeerOptions& options);
  std::unique_ptr<Peer> MakeBullet(const PeerOptions& options);
}
