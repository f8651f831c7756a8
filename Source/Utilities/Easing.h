#pragma once
// The classic easing curves (Penner's equations) from a start value to an end value over a
// normalised time t (0 at the start, 1 at the end). One template serves floats and vectors: the
// scalar weight is computed in float first and then multiplied into the change, so a vector
// result equals the float curve applied to each component. Any type with +, - and * float works.
//
// t is not checked or clamped here; callers that take t from scripts report values outside [0, 1].
#include <cmath>

namespace Glimmerfen
{
  namespace Utils
  {
    // Weights shared by the curves; each takes the normalised time and returns the fraction of
    // the change reached.
    inline float BounceOutWeight(float t)
    {
      if (t < 0.36363637f)
        return 7.5625f * t * t;
      if (t < 0.72727275f)
      {
        const float u = t - 0.54545456f;
        return 7.5625f * u * u + 0.75f;
      }
      if (t < 0.90909094f)
      {
        const float u = t - 0.8181818f;
        return 7.5625f * u * u + 0.9375f;
      }
      const float u = t - 0.95454544f;
      return 7.5625f * u * u + 0.984375f;
    }

    // 2*pi and the reciprocals of the elastic periods 0.3 and 0.45, as single-precision constants.
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kElasticFrequency = 3.3333333f;
    constexpr float kElasticInOutFrequency = 2.222222f;
    constexpr float kBack = 1.70158f;
    constexpr float kBackPlusOne = 2.70158f;
    constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525
    constexpr float kBackInOutPlusOne = 3.5949094f;

    template <typename T>
    T EaseLinear(const T& start, const T& end, float t)
    {
      return start + (end - start) * t;
    }

    // Hermite smooth step between the two values.
    template <typename T>
    T EaseCubic(const T& start, const T& end, float t)
    {
      const float t2 = t * t;
      const float t3 = t2 * t;
      return start * (2.0f * t3 - 3.0f * t2 + 1.0f) + end * (3.0f * t2 - 2.0f * t3);
    }

    template <typename T>
    T EaseInCubic(const T& start, const T& end, float t)
    {
      return start + (end - start) * (t * t * t);
    }

    template <typename T>
    T EaseOutCubic(const T& start, const T& end, float t)
    {
      const float u = t - 1.0f;
      return start + (end - start) * (u * u * u + 1.0f);
    }

    template <typename T>
    T EaseOutBounce(const T& start, const T& end, float t)
    {
      return start + (end - start) * BounceOutWeight(t);
    }

    template <typename T>
    T EaseInBounce(const T& start, const T& end, float t)
    {
      return end - (end - start) * BounceOutWeight(1.0f - t);
    }

    template <typename T>
    T EaseInExponential(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      return start + (end - start) * std::exp2(10.0f * (t - 1.0f));
    }

    template <typename T>
    T EaseOutExponential(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      return start + (end - start) * (1.0f - std::exp2(-10.0f * t));
    }

    template <typename T>
    T EaseInOutExponential(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      const float u = 2.0f * t;
      if (u < 1.0f)
        return start + (end - start) * (0.5f * std::exp2(10.0f * (u - 1.0f)));
      return start + (end - start) * (0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f))));
    }

    template <typename T>
    T EaseOutElastic(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      const float weight = std::exp2(-10.0f * t) * std::sin((t - 0.075f) * kTwoPi * kElasticFrequency);
      const T change = end - start;
      return start + change + change * weight;
    }

    template <typename T>
    T EaseInElastic(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      const float u = t - 1.0f;
      const float weight = std::exp2(10.0f * u) * std::sin((u - 0.075f) * kTwoPi * kElasticFrequency);
      return start - (end - start) * weight;
    }

    template <typename T>
    T EaseInOutElastic(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      const float twoT = 2.0f * t;
      if (twoT == 2.0f)
        return end;
      const float u = twoT - 1.0f;
      const float s = std::sin((u - 0.112500004f) * kTwoPi * kElasticInOutFrequency);
      const T change = end - start;
      if (twoT < 1.0f)
        return start - change * (0.5f * std::exp2(10.0f * u) * s);
      return start + change + change * (0.5f * std::exp2(-10.0f * u) * s);
    }

    template <typename T>
    T EaseInBack(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      return start + (end - start) * (t * t * (kBackPlusOne * t - kBack));
    }

    template <typename T>
    T EaseOutBack(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      const float u = t - 1.0f;
      return start + (end - start) * ((kBackPlusOne * u + kBack) * u * u + 1.0f);
    }

    template <typename T>
    T EaseInOutBack(const T& start, const T& end, float t)
    {
      if (t == 0.0f)
        return start;
      if (t == 1.0f)
        return end;
      const float u = 2.0f * t;
      if (u < 1.0f)
        return start + (end - start) * (0.5f * (kBackInOutPlusOne * u - kBackInOut) * u * u);
      const float w = u - 2.0f;
      return start + (end - start) * (0.5f * ((kBackInOutPlusOne * w + kBackInOut) * w * w + 2.0f));
    }
  }
}
