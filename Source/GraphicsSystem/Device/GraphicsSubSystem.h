#pragma once
// The base of the render systems: a sub system with a draw priority that queues itself every
// frame and is drawn at the end of it, highest priority first.
#include "Core/SubSystem.h"

namespace Glimmerfen
{
  class GraphicsSubSystem : public SubSystem
  {
  public:
    explicit GraphicsSubSystem(const HashString& name);
    // A system destroyed in the frame that queued it (its space deleted while "LevelSpace" is
    // active, say) leaves the draw queue, so that the end of the frame never draws it.
    ~GraphicsSubSystem() override;

    virtual void Draw() = 0;
    // Onto the draw queue of the graphics system.
    void AddToDrawQueue();

    int m_priority = 0;
  };
}
