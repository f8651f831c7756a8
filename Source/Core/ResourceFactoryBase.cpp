/*
 * Supplies the default replacement and disposal of resources, built on the Create that each
 * factory provides.
 */
#include "Core/ResourceFactoryBase.h"

#include "Core/ResourceBase.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  ResourceFactoryBase::~ResourceFactoryBase() = default;

  ResourceBase* ResourceFactoryBase::Reload(ResourceBase* old, const HashString& path)
  {
    ResourceBase* fresh = Create(path);
    if (!fresh)
    {
      GF_ERROR("Glimmerfen::ResourceFactoryBase::Reload",
               "Reloading {%s} failed; the previously loaded resource stays in use.", path.GetCString());
      return old;
    }
    // After this the old pointer is dead, so the caller must switch to the returned one.
    Destroy(old);
    return fresh;
  }

  // Accepts null, so a Reload with no old resource simply returns the new one.
  void ResourceFactoryBase::Destroy(ResourceBase* resource)
  {
    if (resource)
      GF_DELETE(resource);
  }
}
