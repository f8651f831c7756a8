#pragma once
// The super system that carries the easing functions scripts animate values with. It has no
// state and its phases do nothing; scripts reach it as the Core's "InterpolationSystem" property
// and call its functions by name.
#include "Core/SuperSystem.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class InterpolationSystem : public SuperSystem
  {
  public:
    InterpolationSystem();

    // Each takes (start, end, t) with t the normalised time. A t outside [0, 1] is reported and
    // then evaluated as given.
    static Vector3 VecLinear(Vector3 start, Vector3 end, float t);
    static Vector3 VecCubic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInCubic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseOutCubic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseOutBounce(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInBounce(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseOutElastic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInElastic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInOutElastic(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInExponential(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseOutExponential(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInOutExponential(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInBack(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseOutBack(Vector3 start, Vector3 end, float t);
    static Vector3 VecEaseInOutBack(Vector3 start, Vector3 end, float t);
    static float FLinear(float start, float end, float t);
    static float FCubic(float start, float end, float t);
    static float FEaseInCubic(float start, float end, float t);
    static float FEaseOutCubic(float start, float end, float t);
    static float FEaseOutBounce(float start, float end, float t);
    static float FEaseInBounce(float start, float end, float t);
    static float FEaseOutElastic(float start, float end, float t);
    static float FEaseInElastic(float start, float end, float t);
    static float FEaseInOutElastic(float start, float end, float t);
    static float FEaseInExponential(float start, float end, float t);
    static float FEaseOutExponential(float start, float end, float t);
    static float FEaseInOutExponential(float start, float end, float t);
    static float FEaseInBack(float start, float end, float t);
    static float FEaseOutBack(float start, float end, float t);
    static float FEaseInOutBack(float start, float end, float t);

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle) override {}
    void vShutDown() override {}
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent*) override {}
    void vEndOfFrame() override {}
  };
}
