#pragma once
// The graphics system's events: "GraphicsEvent" after a resolution change, and
// "GraphicsPerformance" with the seconds the end of a frame spent drawing and presenting.
#include "Core/BaseEvent.h"
#include "GraphicsSystem/GraphicsEvent.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  class GraphicsPerformanceEvent : public BaseEvent
  {
  public:
    GraphicsPerformanceEvent() : BaseEvent(MetaType<GraphicsPerformanceEvent>::Get()) {}
    explicit GraphicsPerformanceEvent(float seconds)
      : BaseEvent(MetaType<GraphicsPerformanceEvent>::Get()), m_scale(seconds)
    {
    }
    static void RegisterMeta(MetaData& meta);

    float m_scale = 0.0f;
  };
}
