#pragma once
// The events of the core runtime. Each constructor stores its own type record, so that a
// dispatcher can copy the event for a delayed dispatch and scripts can read its members.
#include "Core/BaseEvent.h"
#include "Core/ObjectHandle.h"
#include "Meta/MetaType.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  class Component;

  // "OnUpdate": the frame's time step.
  class UpdateEvent : public BaseEvent
  {
  public:
    UpdateEvent() : BaseEvent(MetaType<UpdateEvent>::Get()) {}
    explicit UpdateEvent(float step) : BaseEvent(MetaType<UpdateEvent>::Get()), dt(step) {}
    static void RegisterMeta(MetaData& meta);

    float dt = 0.0f;  // seconds, at most 0.5
  };

  // "OnStartOfFrame" and "OnEndOfFrame".
  class FrameChangeEvent : public BaseEvent
  {
  public:
    enum Kind
    {
      kStartOfFrame = 0,
      kEndOfFrame = 1,
    };
    FrameChangeEvent() : BaseEvent(MetaType<FrameChangeEvent>::Get()) {}
    explicit FrameChangeEvent(int frameKind) : BaseEvent(MetaType<FrameChangeEvent>::Get()), kind(frameKind) {}
    static void RegisterMeta(MetaData& meta);

    int kind = kStartOfFrame;
  };

  // "OnStartUp" and "OnShutDown".
  class CoreInitializationEvent : public BaseEvent
  {
  public:
    enum Kind
    {
      kStartUp = 0,
      kShutDown = 1,
    };
    CoreInitializationEvent() : BaseEvent(MetaType<CoreInitializationEvent>::Get()) {}
    CoreInitializationEvent(int initKind, ObjectHandle configuration)
      : BaseEvent(MetaType<CoreInitializationEvent>::Get()), kind(initKind), config(configuration)
    {
    }
    static void RegisterMeta(MetaData& meta);

    int kind = kShutDown;
    ObjectHandle config;
  };

  // "CoreUpdateMsgPerformance": the seconds "OnUpdate" took.
  class CoreUpdateMsgPerformanceEvent : public BaseEvent
  {
  public:
    CoreUpdateMsgPerformanceEvent() : BaseEvent(MetaType<CoreUpdateMsgPerformanceEvent>::Get()) {}
    explicit CoreUpdateMsgPerformanceEvent(float scale)
      : BaseEvent(MetaType<CoreUpdateMsgPerformanceEvent>::Get()), m_scale(scale)
    {
    }
    static void RegisterMeta(MetaData& meta);

    float m_scale = 0.0f;
  };

  // "OnDataBankChange": the value just stored (borrowed).
  class DatabankChangeEvent : public BaseEvent
  {
  public:
    DatabankChangeEvent() : BaseEvent(MetaType<DatabankChangeEvent>::Get()) {}
    explicit DatabankChangeEvent(const VariantRef& value) : BaseEvent(MetaType<DatabankChangeEvent>::Get()), data(value) {}
    static void RegisterMeta(MetaData& meta);

    int kind = 1;
    VariantRef data;
  };

  // "%sCreated" and "%sDestroyed" of a component, sent to its space; also "OutOfEnemies".
  class ComponentLifetimeEvent : public BaseEvent
  {
  public:
    ComponentLifetimeEvent() : BaseEvent(MetaType<ComponentLifetimeEvent>::Get()) {}
    ComponentLifetimeEvent(ObjectHandle componentSpace, Component* component)
      : BaseEvent(MetaType<ComponentLifetimeEvent>::Get()), space(componentSpace), comp(component)
    {
    }
    static void RegisterMeta(MetaData& meta);

    ObjectHandle space;
    Component* comp = nullptr;
  };

  // "LevelStarted", sent by a space to itself once its objects are initialised.
  class LevelStartedEvent : public BaseEvent
  {
  public:
    LevelStartedEvent() : BaseEvent(MetaType<LevelStartedEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);
  };

  class TimerEvent : public BaseEvent
  {
  public:
    TimerEvent() : BaseEvent(MetaType<TimerEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    float m_time = 0.0f;
  };

  class CollisionEvent : public BaseEvent
  {
  public:
    CollisionEvent() : BaseEvent(MetaType<CollisionEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);
  };
}
