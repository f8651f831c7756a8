/*
 * Answers a group member's questions about its group by reading the list its AISubSystem keeps.
 * Until SetSystem has supplied that system, both queries report an error and return an empty
 * handle or 0.
 */
#include "GameLogic/AIGroup.h"

#include "Meta/MetaType.h"

#include "GameLogic/AISubSystem.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  AIGroup::AIGroup() { SetMeta(Glimmerfen::GetMeta<AIGroup>()); }


  bool AIGroup::ReportWithoutSystem(const char* function)
  {
    if (m_system)
      return false;
    GF_ERROR(function, "An AI Group cannot function in a space without an AISubSystem");
    return true;
  }

  ObjectHandle AIGroup::GetSibling(unsigned index)
  {
    if (ReportWithoutSystem("Glimmerfen::AIGroup::GetSibling"))
      return ObjectHandle();
    const std::vector<ObjectHandle>& members = m_system->Members(m_group);
    // Valid indices run from 0 to NumSiblings() - 1: with three members, 3 is reported and gives
    // an empty handle.
    if (index >= members.size())
    {
      GF_ERROR("Glimmerfen::AIGroup::GetSibling", "Sibling %d is larger than the actual number of siblings, %d.",
               static_cast<int>(index), static_cast<int>(members.size()));
      return ObjectHandle();
    }
    // The list holds component handles, so the component's parent is returned, or an empty handle
    // if the component is gone.
    Object* member = members[index].operator->();
    return member ? member->GetParent() : ObjectHandle();
  }

  unsigned AIGroup::NumSiblings()
  {
    if (ReportWithoutSystem("Glimmerfen::AIGroup::NumSiblings"))
      return 0;
    return static_cast<unsigned>(m_system->Members(m_group).size());
  }
}
