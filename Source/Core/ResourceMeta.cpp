/*
 * Describes the resource classes to the meta system. The resource and factory bases are registered
 * bare, while the manager adds its base class, a handle converter, a method for registering
 * factories and a getter under its meta name.
 */
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void ResourceBase::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<ResourceBase>(meta).Register(); }

  void ResourceFactoryBase::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<ResourceFactoryBase>(meta).Register(); }

  void ResourceManager::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ResourceManager>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<ResourceManager>>()
      .Method<&ResourceManager::RegisterResourceFactory>("RegisterResourceFactory")
      .Register();
    AddSuperSystemGetter<ResourceManager>(meta.GetName());
  }
}
