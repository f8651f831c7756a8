#pragma once
// What the graphics file readers need before a fuzz input reaches them: the engine allocator,
// and an error box that answers every report with "continue" and keeps nothing, so that a long
// run neither blocks nor grows.
#include "Platform/ErrorBox.h"
#include "Utilities/Allocator.h"
#include "Utilities/EngineAllocator.h"

namespace GraphicsFuzz
{
  class QuietErrorBox final : public Platform::ErrorBox
  {
  public:
    Platform::BoxAnswer Show(const Platform::ErrorBoxRequest&) override { return Platform::BoxAnswer::No; }
  };

  inline void SetUpOnce()
  {
    static const bool ready = [] {
      Glimmerfen::SetGlobalAllocator(new Glimmerfen::EngineAllocator());
      static QuietErrorBox box;
      Platform::SetErrorBox(&box);
      return true;
    }();
    (void)ready;
  }
}
