/*
 * Registers the five phase methods of the engine-wide systems by name, with Object as base, so
 * that a phase called through reflection still reaches the concrete system's virtual.
 */
#include "Core/SuperSystem.h"

#include "Core/CoreEvents.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void SuperSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SuperSystem>(meta)
      .Base<Object>()
      .Method<&SuperSystem::StartUp>("StartUp")
      .Method<&SuperSystem::ShutDown>("ShutDown")
      .Method<&SuperSystem::StartOfFrame>("StartOfFrame")
      .Method<&SuperSystem::EndOfFrame>("EndOfFrame")
      .Method<&SuperSystem::Update>("Update")
      .Register();
  }
}
