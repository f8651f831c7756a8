#pragma once
// Membership of an AI group: the space's AISubSystem lists every live member per group number,
// and a member's script asks it for the count and for each sibling's game object.
#include <cstdint>

#include "Core/Component.h"

namespace Glimmerfen
{
  class AISubSystem;

  class AIGroup : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("aigp");

    AIGroup();

    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // The game object of entry `index` of this component's group, this component included.
    ObjectHandle GetSibling(unsigned index);
    unsigned NumSiblings();

    // Set by the AISubSystem that took this component into its group.
    void SetSystem(AISubSystem* system) { m_system = system; }

    unsigned m_group = 0;

  private:
    bool ReportWithoutSystem(const char* function);

    AISubSystem* m_system = nullptr;
  };
}
