#pragma once
// The base of the engine-wide systems. The Core drives them through five phases; each public
// phase forwards to the virtual operation a concrete system gives a body to.
#include "Core/Object.h"

namespace Glimmerfen
{
  class UpdateEvent;

  class SuperSystem : public Object
  {
  public:
    void StartUp(ObjectHandle configuration) { vStartUp(configuration); }
    void ShutDown() { vShutDown(); }
    void StartOfFrame() { vStartOfFrame(); }
    void Update(UpdateEvent* event) { vUpdate(event); }
    void EndOfFrame() { vEndOfFrame(); }

    static void RegisterMeta(MetaData& meta);

  protected:
    virtual void vStartUp(ObjectHandle configuration) = 0;
    virtual void vShutDown() = 0;
    virtual void vStartOfFrame() = 0;
    virtual void vUpdate(UpdateEvent* event) = 0;
    virtual void vEndOfFrame() = 0;
  };
}
