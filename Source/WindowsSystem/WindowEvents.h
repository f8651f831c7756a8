#pragma once
// The window's events: "HW_WindowResize" carries a WindowEvent. MouseEvent is registered for
// scripts but nothing sends it.
#include "Core/BaseEvent.h"
#include "Math/Vector3.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  class MetaData;

  class WindowEvent : public BaseEvent
  {
  public:
    WindowEvent() : BaseEvent(MetaType<WindowEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    Vector3 m_size{0.0f, 0.0f, 0.0f};  // client width, client height, 0
    bool m_fullscreen = false;
  };

  class MouseEvent : public BaseEvent
  {
  public:
    MouseEvent() : BaseEvent(MetaType<MouseEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    int m_button = 0;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vector3 m_delta{0.0f, 0.0f, 0.0f};
    Vector3 m_wheel{0.0f, 0.0f, 0.0f};
    int m_left = 3;
    int m_right = 3;
    int m_middle = 3;
  };
}
