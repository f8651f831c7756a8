#pragma once
// The base of the systems a space owns (physics, the render systems, AI). The space initialises
// them before its game objects, so they can listen for the components that follow.
#include "Core/Object.h"

namespace Glimmerfen
{
  class UpdateEvent;

  class SubSystem : public Object
  {
  public:
    // Object::Init, then vInit, then the system's init script.
    void Init() override;
    void DeInit() override { vDeInit(); }
    void Update(UpdateEvent* event) { vUpdate(event); }

    static void RegisterMeta(MetaData& meta);

  protected:
    virtual void vInit() = 0;
    virtual void vDeInit() = 0;
    virtual void vUpdate(UpdateEvent* event) = 0;
  };
}
