/*
 * Keeps a list of property animations and registers the interpolator and its completion event with
 * the reflection system. AddInterpolation records the target, a start value, the end value and the
 * function, but the per-frame phases are empty, so nothing here advances or applies an animation.
 */
#include "Core/PropertyInterpolator.h"

#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/MetaData.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  PropertyInterpolator::PropertyInterpolator()
  {
    SetName("PropertyInterpolator");
    SetMeta(Glimmerfen::GetMeta<PropertyInterpolator>());
  }

  // The interpolator owns its animation records, and they live until this point, so pointers read
  // from GetAnimations stay valid until then.
  PropertyInterpolator::~PropertyInterpolator()
  {
    for (PropertyAnimation* animation : m_animations)
      GF_DELETE(animation);
  }

  uint64_t PropertyInterpolator::AddInterpolation(const VariantRef& target, const Variant& end, float duration,
                                                  InterpolationFunction interpolate)
  {
    PropertyAnimation* animation = GF_NEW(PropertyAnimation)();
    animation->target = target;
    // Without a type or data there is nothing to copy: start stays empty, yet the animation is
    // still added and numbered.
    if (MetaData* type = target.GetMeta(); type && !target.IsEmpty())
      animation->start = Variant(type->NewCopy(target.GetData()), type, true);
    animation->end = end;
    animation->duration = duration;
    animation->interpolate = interpolate;
    // Numbering starts at 0, so the first animation's identifier is 0 and that value cannot serve
    // as a failure mark.
    animation->identifier = m_nextIdentifier++;
    m_animations.push_back(animation);
    return animation->identifier;
  }

  void PropertyInterpolator::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<PropertyInterpolator>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<PropertyInterpolator>>()
      .Register();
    AddSuperSystemGetter<PropertyInterpolator>(meta.GetName());
  }

  InterpolationCompleteEvent::InterpolationCompleteEvent() : BaseEvent(Glimmerfen::GetMeta<InterpolationCompleteEvent>())
  {
    GF_ERROR("Glimmerfen::InterpolationCompleteEvent::InterpolationCompleteEvent", "Dont use this ctor");
  }

  void InterpolationCompleteEvent::RegisterMeta(MetaData& meta)
  {
    // Copies go through the defaulted copy constructor, which makes no report, unlike the default
    // one.
    Meta::TypeBuilder<InterpolationCompleteEvent>(meta).Base<BaseEvent>().Allocator().Copier().Register();
  }
}
