#pragma once
// What the input system sends through the Core: "HardwareInputEvent" for every button change and
// every deflected stick, "HardwareInputConnectionEvent" when a pad is plugged in or pulled out.
#include "Core/BaseEvent.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  class MetaData;

  class HardwareInputEvent : public BaseEvent
  {
  public:
    // Buttons' states: a pad's press is 0 and its release 1, the keyboard's the other way round.
    static constexpr unsigned kPadPressed = 0;
    static constexpr unsigned kPadReleased = 1;
    static constexpr unsigned kKeyPressed = 1;
    static constexpr unsigned kKeyReleased = 0;
    static constexpr unsigned kStickPosition = 2;

    HardwareInputEvent() : BaseEvent(MetaType<HardwareInputEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    unsigned deviceType = 3;
    unsigned button = 0xFFFFFFFFu;
    unsigned buttonState = 0;
    unsigned deviceNum = 0;
    float dirX = 0.0f;  // a stick's raw x, 0 for buttons
    float dirY = 0.0f;
  };

  class HardwareInputConnectionEvent : public BaseEvent
  {
  public:
    HardwareInputConnectionEvent() : BaseEvent(MetaType<HardwareInputConnectionEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    unsigned deviceType = 3;
    bool deviceConnected = false;
    unsigned deviceNum = 0;
  };
}
