#pragma once
// The factory of one resource type. The ResourceManager owns every registered factory and asks
// it to create a resource on first request and to replace it when its file changes.
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;
  class ResourceBase;

  class ResourceFactoryBase
  {
  public:
    virtual ~ResourceFactoryBase();

    // A new resource read from the file at the full path, typed with the factory's registered
    // type name; null when none can be made.
    virtual ResourceBase* Create(const HashString& path) = 0;

    // The resource that replaces `old` for the file at the path. The default makes the new one
    // first and disposes of the old one only when that worked: a file caught mid-write or that
    // no longer decodes leaves the last good resource in use (after a report) rather than none.
    // A factory that overrides this must return `old` itself, never null, when it cannot replace it.
    virtual ResourceBase* Reload(ResourceBase* old, const HashString& path);

    // Releases a resource this factory created; the default runs its destructor and frees it
    // through the engine allocator.
    virtual void Destroy(ResourceBase* resource);

    static void RegisterMeta(MetaData& meta);
  };

}
