#pragma once
// Animating a data member of an object from its current value to an end value over a duration.
// The type is reflected, but the game creates no instance of it: asking the Core for it reports
// that there is none, and scripts animate values with the easing functions of the
// InterpolationSystem instead.
#include <cstdint>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/SuperSystem.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  // Writes the value for a progress (0 to 1) between start and end into the target.
  using InterpolationFunction = void (*)(const VariantRef& target, const Variant& start, const Variant& end,
                                         float progress);

  struct PropertyAnimation
  {
    VariantRef target;  // the animated member inside its object
    Variant start;      // a copy of the member's value when the animation was added
    Variant end;
    float duration = 0.0f;
    float elapsed = 0.0f;
    InterpolationFunction interpolate = nullptr;
    uint64_t identifier = 0;
    uint64_t reserved = 0;
  };

  class PropertyInterpolator : public SuperSystem
  {
  public:
    PropertyInterpolator();
    ~PropertyInterpolator() override;

    // Keeps an animation of the target towards the end value and returns its identifier.
    uint64_t AddInterpolation(const VariantRef& target, const Variant& end, float duration,
                              InterpolationFunction interpolate);
    const std::vector<PropertyAnimation*>& GetAnimations() const { return m_animations; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle) override {}
    void vShutDown() override {}
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent*) override {}
    void vEndOfFrame() override {}

  private:
    std::vector<PropertyAnimation*> m_animations;
    uint64_t m_nextIdentifier = 0;
  };

  // The end of an animation. Nothing sends it; making one reports, since its fields are never
  // filled in.
  class InterpolationCompleteEvent : public BaseEvent
  {
  public:
    InterpolationCompleteEvent();
    InterpolationCompleteEvent(const InterpolationCompleteEvent&) = default;

    static void RegisterMeta(MetaData& meta);

    uint64_t m_identifier = 0;
    uint64_t m_target = 0;
  };
}
