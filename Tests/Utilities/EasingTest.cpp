// The easing curves against Penner's published equations, evaluated here in double precision in
// their original (time, begin, change, duration) form, and against analytic points of the curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Utilities/Easing.h"

namespace
{
  using namespace Glimmerfen;

  constexpr double kPi = 3.14159265358979323846;

  // Penner's equations with d = 1, b = begin, c = change.
  double PennerOutBounce(double t, double b, double c)
  {
    // The bounce is four parabolas that meet at 4/11, 8/11 and 10/11 of the time. The first rises
    // from begin and reaches the end value at 4/11.
    if (t < 1 / 2.75)
      return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75)
    {
      // Centres the arc on its lowest point, at 6/11. For t = 0.5 the shifted time is -1/22, whose
      // square times 7.5625 is 0.015625; adding 0.75 gives 0.765625.
      t -= 1.5 / 2.75;
      return c * (7.5625 * t * t + .75) + b;
    }
    if (t < 2.5 / 2.75)
    {
      t -= 2.25 / 2.75;
      return c * (7.5625 * t * t + .9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
  }
  // The out curve is run backwards and subtracted from the change. It gets 0 as its begin, so that
  // b is added once and not subtracted with the rest: at t = 0.5 the result is 1 - 0.765625 =
  // 0.234375 of the change.
  double PennerInBounce(double t, double b, double c) { return c - PennerOutBounce(1 - t, 0, c) + b; }
  // The power is still 1/1024 at t = 0, so the start has to be returned explicitly to be exact.
  // The out curve has the same gap at t = 1.
  double PennerInExpo(double t, double b, double c) { return t == 0 ? b : c * std::pow(2, 10 * (t - 1)) + b; }
  double PennerOutExpo(double t, double b, double c) { return t == 1 ? b + c : c * (-std::pow(2, -10 * t) + 1) + b; }
  double PennerInOutExpo(double t, double b, double c)
  {
    if (t == 0)
      return b;
    if (t == 1)
      return b + c;
    // Doubled time gives each half its own unit interval. At t = 0.5 it is 1, which takes the
    // second formula: c / 2 * (-1 + 2), half the change.
    t *= 2;
    if (t < 1)
      return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    return c / 2 * (-std::pow(2, -10 * (t - 1)) + 2) + b;
  }
  // Elastic with amplitude c, so the phase shift is p / 4.
  double PennerOutElastic(double t, double b, double c)
  {
    if (t == 0)
      return b;
    // The formula alone would miss the end: at t = 1 the sine is 0.5 and the damping 1/1024, which
    // leaves 1/2048 of the change too much.
    if (t == 1)
      return b + c;
    const double p = .3, s = p / 4;
    return c * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + c + b;
  }
  double PennerInElastic(double t, double b, double c)
  {
    if (t == 0)
      return b;
    if (t == 1)
      return b + c;
    const double p = .3, s = p / 4;
    // Time now runs from -1 to 0, so the oscillation grows towards the end instead of dying away
    // from the start.
    t -= 1;
    return -(c * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p)) + b;
  }
  double PennerInOutElastic(double t, double b, double c)
  {
    if (t == 0)
      return b;
    t *= 2;
    // Time has been doubled, so the end is at 2 here, not 1.
    if (t == 2)
      return b + c;
    const double p = .3 * 1.5, s = p / 4;
    // Moves the midpoint to 0, where the sine is -1 because s is a quarter period. The second
    // formula then gives -0.5c + c, half the change.
    t -= 1;
    if (t < 0)
      return -.5 * (c * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p)) + b;
    return c * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * .5 + c + b;
  }
  double PennerInBack(double t, double b, double c)
  {
    const double s = 1.70158;
    // At t = 0.5 this is 0.25 * (1.35079 - 1.70158) = -0.0876975 of the change, below the start.
    return c * t * t * ((s + 1) * t - s) + b;
  }
  double PennerOutBack(double t, double b, double c)
  {
    const double s = 1.70158;
    t -= 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
  }
  double PennerInOutBack(double t, double b, double c)
  {
    // Each half covers only half the change, so a larger s is needed for the same dip: about 20%
    // of the half, which is again 10% of the whole.
    const double s = 1.70158 * 1.525;
    t *= 2;
    if (t < 1)
      return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
  }
  double PennerLinear(double t, double b, double c) { return c * t + b; }
  double PennerInCubic(double t, double b, double c) { return c * t * t * t + b; }
  double PennerOutCubic(double t, double b, double c)
  {
    t -= 1;
    return c * (t * t * t + 1) + b;
  }
  // Hermite smooth step: h00 * begin + h01 * end.
  double HermiteCubic(double t, double b, double c)
  {
    // The two weights add up to 1 for every t, so the result is a blend of begin and end; at t =
    // 0.5 each weight is one half.
    return (2 * t * t * t - 3 * t * t + 1) * b + (3 * t * t - 2 * t * t * t) * (b + c);
  }

  struct Curve
  {
    const char* name;
    // The engine's curves take the end value, while the references take the change, so callers
    // must pass end - start to the latter. std::function also adapts the engine's reference
    // parameters to plain floats.
    std::function<float(float, float, float)> engine;
    double (*reference)(double, double, double);
    bool exactEnds;  // the curve returns start and end exactly at t = 0 and t = 1
  };

  const std::vector<Curve>& Curves()
  {
    static const std::vector<Curve> curves = {
      {"Linear", Utils::EaseLinear<float>, PennerLinear, false},
      {"Cubic", Utils::EaseCubic<float>, HermiteCubic, false},
      {"EaseInCubic", Utils::EaseInCubic<float>, PennerInCubic, false},
      {"EaseOutCubic", Utils::EaseOutCubic<float>, PennerOutCubic, false},
      {"EaseOutBounce", Utils::EaseOutBounce<float>, PennerOutBounce, false},
      {"EaseInBounce", Utils::EaseInBounce<float>, PennerInBounce, false},
      {"EaseOutElastic", Utils::EaseOutElastic<float>, PennerOutElastic, true},
      {"EaseInElastic", Utils::EaseInElastic<float>, PennerInElastic, true},
      {"EaseInOutElastic", Utils::EaseInOutElastic<float>, PennerInOutElastic, true},
      {"EaseInExponential", Utils::EaseInExponential<float>, PennerInExpo, true},
      {"EaseOutExponential", Utils::EaseOutExponential<float>, PennerOutExpo, true},
      {"EaseInOutExponential", Utils::EaseInOutExponential<float>, PennerInOutExpo, true},
      {"EaseInBack", Utils::EaseInBack<float>, PennerInBack, true},
      {"EaseOutBack", Utils::EaseOutBack<float>, PennerOutBack, true},
      {"EaseInOutBack", Utils::EaseInOutBack<float>, PennerInOutBack, true},
    };
    return curves;
  }

  TEST(EasingTest, EveryCurveStartsAtStartAndEndsAtEnd)
  {
    // A falling range that crosses zero exposes a curve that mixes up the change with the end
    // value or assumes that it is positive.
    const float start = 3.0f, end = -5.0f;
    for (const Curve& curve : Curves())
    {
      SCOPED_TRACE(curve.name);
      // Curves not marked exact compute their ends through the formula and may be off by float
      // rounding, so they get a tolerance.
      if (curve.exactEnds)
      {
        EXPECT_EQ(curve.engine(start, end, 0.0f), start);
        EXPECT_EQ(curve.engine(start, end, 1.0f), end);
      }
      else
      {
        EXPECT_NEAR(curve.engine(start, end, 0.0f), start, 1e-5);
        EXPECT_NEAR(curve.engine(start, end, 1.0f), end, 1e-5);
      }
    }
  }

  TEST(EasingTest, EveryCurveFollowsPennersEquationAcrossTheInterval)
  {
    const float start = 2.0f, end = 6.0f;
    // The times fall into all four bounce arcs, split at about 0.364, 0.727 and 0.909, and into
    // both halves of the in-out curves. The ends are left to the test above.
    const float times[] = {0.05f, 0.1f, 0.25f, 0.3f, 0.42f, 0.5f, 0.6f, 0.75f, 0.8f, 0.9f, 0.95f, 0.99f};
    for (const Curve& curve : Curves())
      for (float t : times)
      {
        SCOPED_TRACE(std::string(curve.name) + " at t=" + std::to_string(t));
        // The change passed to the reference is 6 - 2 = 4. The tolerance covers the rounding of
        // the float curves against the double reference.
        EXPECT_NEAR(curve.engine(start, end, t), curve.reference(t, start, end - start), 2e-5);
      }
  }

  // Points of the curves worked out by hand from their definitions.
  TEST(EasingTest, MidpointsHaveTheirAnalyticValues)
  {
    struct Case
    {
      const char* name;
      // A plain function pointer needs the exact signature, ends by reference and time by value,
      // so changing the engine's parameters stops this table from compiling.
      float (*curve)(const float&, const float&, float);
      float start, end, t;
      double expected;
    } cases[] = {
      {"linear", Utils::EaseLinear<float>, 2.0f, 4.0f, 0.25f, 2.5},
      {"cubic is symmetric", Utils::EaseCubic<float>, 0.0f, 1.0f, 0.5f, 0.5},
      {"in cubic", Utils::EaseInCubic<float>, 0.0f, 1.0f, 0.5f, 0.125},
      {"out cubic", Utils::EaseOutCubic<float>, 0.0f, 1.0f, 0.5f, 0.875},
      {"out bounce second arc", Utils::EaseOutBounce<float>, 0.0f, 1.0f, 0.5f, 0.765625},
      {"out bounce first arc meets 1 at 4/11", Utils::EaseOutBounce<float>, 0.0f, 1.0f, 4.0f / 11.0f, 1.0},
      {"in bounce mirrors out bounce", Utils::EaseInBounce<float>, 0.0f, 1.0f, 0.5f, 0.234375},
      {"in bounce at its start", Utils::EaseInBounce<float>, 3.0f, 5.0f, 0.0f, 3.0},
      {"in bounce at its end", Utils::EaseInBounce<float>, 3.0f, 5.0f, 1.0f, 5.0},
      {"in exponential is 2^-5 at 1/2", Utils::EaseInExponential<float>, 0.0f, 1.0f, 0.5f, 1.0 / 32.0},
      {"out exponential", Utils::EaseOutExponential<float>, 0.0f, 1.0f, 0.5f, 31.0 / 32.0},
      {"in-out exponential crosses one half", Utils::EaseInOutExponential<float>, 0.0f, 1.0f, 0.5f, 0.5},
      {"in back", Utils::EaseInBack<float>, 0.0f, 1.0f, 0.5f, -0.0876975},
      {"out back overshoots", Utils::EaseOutBack<float>, 0.0f, 1.0f, 0.5f, 1.0876975},
      {"in-out back crosses one half", Utils::EaseInOutBack<float>, 0.0f, 1.0f, 0.5f, 0.5},
      {"in-out elastic crosses one half", Utils::EaseInOutElastic<float>, 0.0f, 1.0f, 0.5f, 0.5},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      EXPECT_NEAR(c.curve(c.start, c.end, c.t), c.expected, 1e-5);
    }
  }

  // The back constant 1.70158 is chosen so that the curve dips 10% below its start.
  TEST(EasingTest, EaseInBackDipsTenPercentBelowStart)
  {
    // Starts above the curve's lowest values, so the scan is sure to replace it. The exact minimum
    // lies at 2s / (3(s + 1)), about 0.4199 for s = 1.70158, and the scan's step of 0.001 comes
    // well within the tolerance below.
    float lowest = 1.0f, lowestT = -1.0f;
    for (int i = 0; i <= 1000; ++i)
    {
      const float t = i / 1000.0f;
      const float value = Utils::EaseInBack(0.0f, 1.0f, t);
      if (value < lowest)
      {
        lowest = value;
        lowestT = t;
      }
    }
    EXPECT_NEAR(lowest, -0.1, 1e-4);
    EXPECT_NEAR(lowestT, 0.42, 0.005);
    // And its mirror overshoots the end by the same amount before settling.
    EXPECT_NEAR(Utils::EaseOutBack(0.0f, 1.0f, 1.0f - lowestT), 1.1, 1e-4);
  }

  TEST(EasingTest, OutOfRangeTimesAreEvaluatedNotClamped)
  {
    // Callers that need the result to stay between start and end have to limit the time
    // themselves: 1.5 overshoots the linear curve by half, and -1 cubed gives -1.
    EXPECT_FLOAT_EQ(Utils::EaseLinear(0.0f, 1.0f, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(Utils::EaseInCubic(0.0f, 1.0f, -1.0f), -1.0f);
  }
}
