#pragma once
// "GraphicsEvent": the graphics system's resolution change, sent on its own dispatcher.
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
}
