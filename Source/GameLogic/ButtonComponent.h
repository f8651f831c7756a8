#pragma once
// A menu entry: scripts chain the buttons of a menu (previous and next), highlight the selected
// one, and on confirmation have it send a game-flow event through the Core.
#include <cstdint>

#include "Core/Component.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class ButtonComponent : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("butn");

    ButtonComponent();

    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void SetPrev(HashString name);
    void SetNext(HashString name);
    ObjectHandle GetPrev() { return m_previous; }
    ObjectHandle GetNext() { return m_next; }
    bool IsSelected() const { return m_selected; }
    // Highlights the owner's DrawComponent (glow and lighting) when it has one.
    void SetSelected(bool selected);
    // Sends the game-flow event of that menu name; other names send nothing.
    void DispatchMenuEvent(HashString name);

  private:
    ObjectHandle m_next;
    ObjectHandle m_previous;
    bool m_selected = false;
  };
}
