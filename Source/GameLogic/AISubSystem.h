#pragma once
// Keeps, per group number, the live AIGroup components of its space, so that scripted enemies
// acting together can find each other. Only spaces whose level declares it have one.
#include <unordered_map>
#include <vector>

#include "Core/ObjectHandle.h"
#include "Core/SubSystem.h"

namespace Glimmerfen
{
  class ComponentLifetimeEvent;

  class AISubSystem : public SubSystem
  {
  public:
    AISubSystem();
    static void RegisterMeta(MetaData& meta);

    void OnAIGroupCreated(ComponentLifetimeEvent* event);
    void OnAIGroupDestroyed(ComponentLifetimeEvent* event);

    // The handles of the group's AIGroup components, in the order they joined (a leaver's place
    // is taken by the last one); empty for a group nobody has joined.
    const std::vector<ObjectHandle>& Members(unsigned group);

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}

  private:
    std::unordered_map<unsigned, std::vector<ObjectHandle>> m_groups;
  };
}
