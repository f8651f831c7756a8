/*
 * Offers easing between two values, for vectors (Vec...) and for floats (F...), to C++ and,
 * through reflection, to scripts. Each call takes start, end and a normalized time, checks the
 * time with CheckTime, and then hands all three unchanged to the matching helper in Utils. The
 * check only reports, so a time outside 0 to 1 still yields a result. The easing methods keep no
 * state: a caller advances its own time and asks again for each new value.
 */
#include "Core/InterpolationSystem.h"

#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/Easing.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // Scripts that accumulate time steps can overshoot 1; they hear about it but get the value.
    // Written so that a NaN time is reported too.
    void CheckTime(const char* function, float t)
    {
      // Both ends are valid, so exactly 0 and exactly 1 pass. Adding steps of 0.3 gives about 0.3,
      // 0.6, 0.9 and 1.2, and only the fourth is reported. The message has six decimals, so a time
      // just above 1, such as 1.0000001, is reported as 1.000000.
      if (!(t >= 0.0f && t <= 1.0f))
        GF_ERROR(function, "Interpolation time outside of normalized values. Time of %f", static_cast<double>(t));
    }
  }

  InterpolationSystem::InterpolationSystem()
  {
    SetName("InterpolationSystem");
    // Qualified with the namespace to reach the free template; inside a member function a plain
    // GetMeta would be looked up in the class and its bases first.
    SetMeta(Glimmerfen::GetMeta<InterpolationSystem>());
  }

  // The pattern of all the easing methods: the full method name goes to CheckTime so that the
  // report tells which easing was given the bad time, and the time goes on to the helper without
  // clamping. A copied method needs both its name string and its helper changed, or reports will
  // point to the wrong easing.
  Vector3 InterpolationSystem::VecLinear(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecLinear", t);
    return Utils::EaseLinear(start, end, t);
  }

  Vector3 InterpolationSystem::VecCubic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecCubic", t);
    return Utils::EaseCubic(start, end, t);
  }

  // The in and out forms are separate methods with separate helpers; neither is derived from the
  // other here, so a change to one curve leaves the other as it was.
  Vector3 InterpolationSystem::VecEaseInCubic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInCubic", t);
    return Utils::EaseInCubic(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseOutCubic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseOutCubic", t);
    return Utils::EaseOutCubic(start, end, t);
  }

  // Bounce comes as out and in only, while elastic, exponential and back also have an in-out form.
  Vector3 InterpolationSystem::VecEaseOutBounce(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseOutBounce", t);
    return Utils::EaseOutBounce(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseInBounce(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInBounce", t);
    return Utils::EaseInBounce(start, end, t);
  }

  // Only the time is checked, not the result. Elastic easing is known for swinging past its end
  // values, and such a result goes to the caller as it is.
  Vector3 InterpolationSystem::VecEaseOutElastic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseOutElastic", t);
    return Utils::EaseOutElastic(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseInElastic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInElastic", t);
    return Utils::EaseInElastic(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseInOutElastic(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInOutElastic", t);
    return Utils::EaseInOutElastic(start, end, t);
  }

  // The times 0 and 1 get no special treatment here, so how closely the result meets start and end
  // at those times is up to the helper.
  Vector3 InterpolationSystem::VecEaseInExponential(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInExponential", t);
    return Utils::EaseInExponential(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseOutExponential(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseOutExponential", t);
    return Utils::EaseOutExponential(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseInOutExponential(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInOutExponential", t);
    return Utils::EaseInOutExponential(start, end, t);
  }

  // Back easing is likewise known for leaving the range between start and end; a caller that needs
  // a bounded value has to clamp the result itself.
  Vector3 InterpolationSystem::VecEaseInBack(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInBack", t);
    return Utils::EaseInBack(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseOutBack(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseOutBack", t);
    return Utils::EaseOutBack(start, end, t);
  }

  Vector3 InterpolationSystem::VecEaseInOutBack(Vector3 start, Vector3 end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::VecEaseInOutBack", t);
    return Utils::EaseInOutBack(start, end, t);
  }

  // From here on the same fifteen easings for single floats. They call helpers of the same names
  // as the vector forms, and the argument types select the float version.
  float InterpolationSystem::FLinear(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FLinear", t);
    return Utils::EaseLinear(start, end, t);
  }

  float InterpolationSystem::FCubic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FCubic", t);
    return Utils::EaseCubic(start, end, t);
  }

  float InterpolationSystem::FEaseInCubic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInCubic", t);
    return Utils::EaseInCubic(start, end, t);
  }

  float InterpolationSystem::FEaseOutCubic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseOutCubic", t);
    return Utils::EaseOutCubic(start, end, t);
  }

  // A float and a vector animated with the same time and the matching F and Vec methods go through
  // helpers of one name, so a change of easing has to be made in both calls to keep them in step.
  float InterpolationSystem::FEaseOutBounce(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseOutBounce", t);
    return Utils::EaseOutBounce(start, end, t);
  }

  float InterpolationSystem::FEaseInBounce(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInBounce", t);
    return Utils::EaseInBounce(start, end, t);
  }

  float InterpolationSystem::FEaseOutElastic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseOutElastic", t);
    return Utils::EaseOutElastic(start, end, t);
  }

  float InterpolationSystem::FEaseInElastic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInElastic", t);
    return Utils::EaseInElastic(start, end, t);
  }

  float InterpolationSystem::FEaseInOutElastic(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInOutElastic", t);
    return Utils::EaseInOutElastic(start, end, t);
  }

  float InterpolationSystem::FEaseInExponential(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInExponential", t);
    return Utils::EaseInExponential(start, end, t);
  }

  float InterpolationSystem::FEaseOutExponential(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseOutExponential", t);
    return Utils::EaseOutExponential(start, end, t);
  }

  float InterpolationSystem::FEaseInOutExponential(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInOutExponential", t);
    return Utils::EaseInOutExponential(start, end, t);
  }

  float InterpolationSystem::FEaseInBack(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInBack", t);
    return Utils::EaseInBack(start, end, t);
  }

  float InterpolationSystem::FEaseOutBack(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseOutBack", t);
    return Utils::EaseOutBack(start, end, t);
  }

  float InterpolationSystem::FEaseInOutBack(float start, float end, float t)
  {
    CheckTime("Glimmerfen::InterpolationSystem::FEaseInOutBack", t);
    return Utils::EaseInOutBack(start, end, t);
  }

  // The strings are the names scripts call, so changing one breaks scripts even though the C++
  // still compiles. A new easing needs its own row here; without it the method works from C++ but
  // cannot be found through reflection. The Vec and F prefixes keep the two forms apart under one
  // type, and also let each method's address be taken without choosing between overloads.
  void InterpolationSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<InterpolationSystem>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<InterpolationSystem>>()
      .Static<&InterpolationSystem::VecLinear>("VecLinear")
      .Static<&InterpolationSystem::VecCubic>("VecCubic")
      .Static<&InterpolationSystem::VecEaseInCubic>("VecEaseInCubic")
      .Static<&InterpolationSystem::VecEaseOutCubic>("VecEaseOutCubic")
      .Static<&InterpolationSystem::VecEaseOutBounce>("VecEaseOutBounce")
      .Static<&InterpolationSystem::VecEaseInBounce>("VecEaseInBounce")
      .Static<&InterpolationSystem::VecEaseOutElastic>("VecEaseOutElastic")
      .Static<&InterpolationSystem::VecEaseInElastic>("VecEaseInElastic")
      .Static<&InterpolationSystem::VecEaseInOutElastic>("VecEaseInOutElastic")
      .Static<&InterpolationSystem::VecEaseInExponential>("VecEaseInExponential")
      .Static<&InterpolationSystem::VecEaseOutExponential>("VecEaseOutExponential")
      .Static<&InterpolationSystem::VecEaseInOutExponential>("VecEaseInOutExponential")
      .Static<&InterpolationSystem::VecEaseInBack>("VecEaseInBack")
      .Static<&InterpolationSystem::VecEaseOutBack>("VecEaseOutBack")
      .Static<&InterpolationSystem::VecEaseInOutBack>("VecEaseInOutBack")
      .Static<&InterpolationSystem::FLinear>("FLinear")
      .Static<&InterpolationSystem::FCubic>("FCubic")
      .Static<&InterpolationSystem::FEaseInCubic>("FEaseInCubic")
      .Static<&InterpolationSystem::FEaseOutCubic>("FEaseOutCubic")
      .Static<&InterpolationSystem::FEaseOutBounce>("FEaseOutBounce")
      .Static<&InterpolationSystem::FEaseInBounce>("FEaseInBounce")
      .Static<&InterpolationSystem::FEaseOutElastic>("FEaseOutElastic")
      .Static<&InterpolationSystem::FEaseInElastic>("FEaseInElastic")
      .Static<&InterpolationSystem::FEaseInOutElastic>("FEaseInOutElastic")
      .Static<&InterpolationSystem::FEaseInExponential>("FEaseInExponential")
      .Static<&InterpolationSystem::FEaseOutExponential>("FEaseOutExponential")
      .Static<&InterpolationSystem::FEaseInOutExponential>("FEaseInOutExponential")
      .Static<&InterpolationSystem::FEaseInBack>("FEaseInBack")
      .Static<&InterpolationSystem::FEaseOutBack>("FEaseOutBack")
      .Static<&InterpolationSystem::FEaseInOutBack>("FEaseInOutBack")
      .Register();
    // Takes the name from the type record instead of repeating it as a literal, so the getter
    // follows the name the type is registered under.
    AddSuperSystemGetter<InterpolationSystem>(meta.GetName());
  }
}
