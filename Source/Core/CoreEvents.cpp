/*
 * Registers the reflected form of the core events, which is what lets them be copied for delayed
 * dispatch and read by scripts. One helper starts each record with the parts the events share, and
 * the RegisterMeta functions add their own members and finish with Register.
 */
#include "Core/CoreEvents.h"

#include "Core/Component.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // Returns the builder unfinished, so the caller must end the chain with Register.
    template <typename T>
    Meta::TypeBuilder<T> EventType(MetaData& meta)
    {
      Meta::TypeBuilder<T> builder(meta);
      // The template keyword is required because the builder's type depends on T.
      builder.template Base<BaseEvent>().Allocator().Copier();
      return builder;
    }
  }

  void UpdateEvent::RegisterMeta(MetaData& meta) { EventType<UpdateEvent>(meta).Member<&UpdateEvent::dt>("dt").Register(); }

  void FrameChangeEvent::RegisterMeta(MetaData& meta) { EventType<FrameChangeEvent>(meta).Register(); }

  void CoreInitializationEvent::RegisterMeta(MetaData& meta)
  {
    // Only config is reflected; kind is left to native code, and scripts can tell the two cases
    // apart by the event's name.
    EventType<CoreInitializationEvent>(meta).Member<&CoreInitializationEvent::config>("config").Register();
  }

  void CoreUpdateMsgPerformanceEvent::RegisterMeta(MetaData& meta)
  {
    EventType<CoreUpdateMsgPerformanceEvent>(meta).Member<&CoreUpdateMsgPerformanceEvent::m_scale>("m_scale").Register();
  }

  void DatabankChangeEvent::RegisterMeta(MetaData& meta)
  {
    EventType<DatabankChangeEvent>(meta).Member<&DatabankChangeEvent::data>("data").Register();
  }

  void ComponentLifetimeEvent::RegisterMeta(MetaData& meta)
  {
    EventType<ComponentLifetimeEvent>(meta)
      .Member<&ComponentLifetimeEvent::space>("space")
      .Member<&ComponentLifetimeEvent::comp>("comp")
      .Register();
  }

  void LevelStartedEvent::RegisterMeta(MetaData& meta) { EventType<LevelStartedEvent>(meta).Register(); }

  void TimerEvent::RegisterMeta(MetaData& meta) { EventType<TimerEvent>(meta).Register(); }

  void CollisionEvent::RegisterMeta(MetaData& meta) { EventType<CollisionEvent>(meta).Register(); }
}
