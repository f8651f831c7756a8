/*
 * Collects the overlaps reported for one collider and guards its group number, which must stay
 * below 32.
 */
#include "Physics/VEK/ColliderLogic.h"

#include "Utilities/ErrorReport.h"

namespace VEK
{
  void ColliderLogic::AddCollision(int otherCollider, PhysicsObject* otherObject)
  {
    m_collisions.push_back(CollisionRecord{otherObject, otherCollider});
    if (m_overlapCallback)
      m_overlapCallback->Call();
  }

  void ColliderLogic::SetGroup(unsigned group)
  {
    // Tested at full width: narrowed first, 65539 would become 3 and pass.
    if (group >= kGroupCount)
    {
      GF_WARNING("VEK::ColliderLogic::SetGroup", "Collision group %u is outside 0 to 31; the collider keeps group %u",
                 group, static_cast<unsigned>(m_group));
      return;
    }
    m_group = static_cast<std::uint16_t>(group);
  }
}
