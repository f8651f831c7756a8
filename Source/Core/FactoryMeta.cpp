/*
 * Describes the Factory to the reflection system, giving its base type, its handle converter and
 * the methods that can be called by name, and then adds a getter for it as a super system.
 */
#include "Core/Factory.h"
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void Factory::RegisterMeta(MetaData& meta)
  {
    // The strings are the names that callers look up, so changing one breaks them even though the
    // C++ still compiles. The start level has only its getter here, while the current level can be
    // both read and set.
    Meta::TypeBuilder<Factory>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<Factory>>()
      .Method<&Factory::CreateGameObject>("CreateGameObject")
      .Method<&Factory::CreateGameObjectButDontInit>("CreateGameObjectButDontInit")
      .Method<&Factory::CreateGameObjectAtPosition>("CreateGameObjectAtPosition")
      .Method<&Factory::CreateSpace>("CreateSpace")
      .Method<&Factory::MarkGocForDeletion>("MarkGocForDeletion")
      .Method<&Factory::MarkSpaceForDeletion>("MarkSpaceForDeletion")
      .Method<&Factory::GetHandleByName>("GetHandleByName")
      .Method<&Factory::ChangeObjectName>("ChangeObjectName")
      .Method<&Factory::GetInitScriptTarget>("GetInitScriptTarget")
      .Method<&Factory::GetStartLevel>("GetStartLevel")
      .Method<&Factory::GetCurrentLevel>("GetCurrentLevel")
      .Method<&Factory::SetCurrentLevel>("SetCurrentLevel")
      .Method<&Factory::StartSingleStepLoad>("StartSingleStepLoad")
      .Method<&Factory::UpdateSingleStepLoad>("UpdateSingleStepLoad")
      .Method<&Factory::FinishSingleStepLoad>("FinishSingleStepLoad")
      .Method<&Factory::SendToSpace>("SendToSpace")
      .Register();
    AddSuperSystemGetter<Factory>(meta.GetName());
  }
}
