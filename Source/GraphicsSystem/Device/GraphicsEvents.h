#pragma once
// The graphics system's events: "GraphicsEvent" after a resolution change, and
// "GraphicsPerformance" with the seconds the end of a frame spent drawing and presenting.
#include "Core/BaseEvent.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  class GraphicsEvent : public BaseEvent
  {
  public:
    GraphicsEvent() : BaseEvent(MetaType<GraphicsEvent>::Get()) {}
    GraphicsEvent(unsigned w, unsigned h) : BaseEvent(MetaType<GraphicsEvent>::Get()), width(w), height(h) {}
    static void RegisterMeta(MetaData& meta);

    unsigned width = 0;
    unsigned height = 0;
  };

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
