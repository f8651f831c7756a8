#pragma once
// The game-flow events menus send. They carry nothing: what starting, pausing, resuming,
// restarting or quitting means is up to the scripts that connect to them on the Core.
#include "Core/BaseEvent.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  template <typename Self>
  class GameFlowEvent : public BaseEvent
  {
  public:
    GameFlowEvent() : BaseEvent(MetaType<Self>::Get()) {}
    static void RegisterMeta(MetaData& meta);
  };

  class StartGameEvent : public GameFlowEvent<StartGameEvent> {};
  class PauseGameEvent : public GameFlowEvent<PauseGameEvent> {};
  class ResumeGameEvent : public GameFlowEvent<ResumeGameEvent> {};
  class RestartGameEvent : public GameFlowEvent<RestartGameEvent> {};
  class MuteMusicEvent : public GameFlowEvent<MuteMusicEvent> {};
  class ToggleFullscreenEvent : public GameFlowEvent<ToggleFullscreenEvent> {};
  class QuitGameEvent : public GameFlowEvent<QuitGameEvent> {};
}
