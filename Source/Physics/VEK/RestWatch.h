#pragma once
// How long an object has lain still with the same narrow-phase inputs. A pair whose two objects
// have both lain still for a few steps gives the same contacts as at the last step and leaves its
// manifold exactly as it was, so the step need not look at it at all.
#include <cstdint>
#include <vector>

namespace VEK
{
  class PhysicsObject;
  struct PairMemoEntry;

  class RestWatch
  {
  public:
    // Steps of unchanged rest after which an object's pairs are left alone: the manifold of a
    // pair takes a couple of refreshes with the same inputs to stop changing in its last bits.
    static constexpr int kSettledSteps = 3;

    // At the start of a step: the object is at rest (asleep or immovable), can be handed on
    // without a search (no pair callback, finite), and its world matrix, collider offsets and
    // groups are those of the last step, as is whether it is immovable. `reset` forces a fresh count.
    void Observe(const PhysicsObject& object, bool reset);
    bool Settled() const { return m_steps >= kSettledSteps; }

    // The memo entry of one of this object's collider pairs (by the pair's first and second
    // collider indices), kept so that a
    // settled pair finds its records without a hash lookup. Entries stay where they are until
    // the memo forgets them, when every link must be dropped.
    struct Link
    {
      const PhysicsObject* other;
      int index;
      int otherIndex;
      const PairMemoEntry* entry;
    };
    std::vector<Link> m_links;

  private:
    std::vector<std::uint32_t> m_print;
    std::vector<std::uint32_t> m_scratch;
    int m_steps = 0;
  };
}
