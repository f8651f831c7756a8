/*
 * Supplies the table that pairs each reflected component, subsystem and event of the game with its
 * name.
 */
#include "GameLogic/GameLogicTypes.h"

#include "GameLogic/AIGroup.h"
#include "GameLogic/AISubSystem.h"
#include "GameLogic/ButtonComponent.h"
#include "GameLogic/FollowComponent.h"
#include "GameLogic/GameFlowEvents.h"
#include "GameLogic/SpawnPoint.h"
#include "GameLogic/Spawner.h"

namespace Glimmerfen
{
  MetaTypeList GameLogicTypes()
  {
    // The table is static, so a list that refers to it stays valid after the function returns. A
    // new type needs an entry here as well as its own RegisterMeta.
    static const MetaListEntry kTypes[] = {
        MetaEntry<ButtonComponent>("ButtonComponent"),
        MetaEntry<SpawnPoint>("SpawnPoint"),
        MetaEntry<Spawner>("Spawner"),
        MetaEntry<FollowComponent>("FollowComponent"),
        MetaEntry<AIGroup>("AIGroup"),
        MetaEntry<AISubSystem>("AISubSystem"),
        MetaEntry<StartGameEvent>("StartGameEvent"),
        MetaEntry<PauseGameEvent>("PauseGameEvent"),
        MetaEntry<ResumeGameEvent>("ResumeGameEvent"),
        MetaEntry<RestartGameEvent>("RestartGameEvent"),
        MetaEntry<MuteMusicEvent>("MuteMusicEvent"),
        MetaEntry<ToggleFullscreenEvent>("ToggleFullscreenEvent"),
        MetaEntry<QuitGameEvent>("QuitGameEvent"),
    };
    return kTypes;
  }
}
