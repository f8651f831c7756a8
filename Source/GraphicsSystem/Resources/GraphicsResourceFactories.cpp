#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"

#include "Core/ResourceManager.h"
#include "GraphicsSystem/Resources/EmitterFactory.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  void RegisterGraphicsResourceFactories(ResourceManager& resources)
  {
    resources.RegisterResourceFactory(SkeletonResourceType(), GF_NEW(SkeletonFactory)());
    resources.RegisterResourceFactory(AnimationResourceType(), GF_NEW(AnimationFactory)());
    TextureResourceFactory::GetInstance();
    MeshResourceFactory::GetInstance();
    EmitterFactory::GetInstance();
  }
}
