/*
 * Follows the space's AIGroup creation and destruction events to keep one list of handles per
 * group number. vInit must connect before the components are created, or they are missed; joining
 * also hands the member this system, through which it reads Members.
 */
#include "GameLogic/AISubSystem.h"

#include "Meta/MetaType.h"

#include <algorithm>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "GameLogic/AIGroup.h"

namespace Glimmerfen
{
  AISubSystem::AISubSystem() { SetMeta(Glimmerfen::GetMeta<AISubSystem>()); }

  void AISubSystem::vInit()
  {
    ConnectMember(GetSpace(), "AIGroupCreated", this, &AISubSystem::OnAIGroupCreated);
    ConnectMember(GetSpace(), "AIGroupDestroyed", this, &AISubSystem::OnAIGroupDestroyed);
  }

  // operator[] inserts an empty list for an unknown number, so there is always something to refer
  // to.
  const std::vector<ObjectHandle>& AISubSystem::Members(unsigned group) { return m_groups[group]; }

  void AISubSystem::OnAIGroupCreated(ComponentLifetimeEvent* event)
  {
    AIGroup* member = event ? dynamic_cast<AIGroup*>(event->comp) : nullptr;
    if (!member)
      return;
    m_groups[member->m_group].push_back(member->GetHandle());
    member->SetSystem(this);
  }

  void AISubSystem::OnAIGroupDestroyed(ComponentLifetimeEvent* event)
  {
    AIGroup* member = event ? dynamic_cast<AIGroup*>(event->comp) : nullptr;
    if (!member)
      return;
    auto group = m_groups.find(member->m_group);
    if (group == m_groups.end())
      return;
    std::vector<ObjectHandle>& members = group->second;
    auto found = std::find(members.begin(), members.end(), member->GetHandle());
    if (found == members.end())
      return;
    // Removal without shifting: when B leaves A, B, C, D, the list becomes A, D, C.
    std::iter_swap(found, members.end() - 1);
    members.pop_back();
  }
}
