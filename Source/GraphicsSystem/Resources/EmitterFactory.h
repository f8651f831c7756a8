#pragma once
// The factory of the resource type "emtr": reads ".emtr" emitter files. A file with an unknown
// version, a missing line, a value of the wrong kind or an absurd particle count gives one report
// and no properties, so a hot reload of a broken file keeps the last good properties in use.
#include <cstddef>

#include "Core/ResourceFactoryBase.h"

namespace Glimmerfen
{
  class EmitterProperties;

  class EmitterFactory : public ResourceFactoryBase
  {
  public:
    ~EmitterFactory() override;

    // The one factory, created and registered under "emtr" with the published ResourceManager on
    // first use; null (after the Core's report) while there is no ResourceManager.
    static EmitterFactory* GetInstance();

    // The path as the resource manager gives it, or a bare name it resolves.
    ResourceBase* Create(const HashString& path) override;

    // Reads the file at the full path.
    static EmitterProperties* SerializeFromEMTR(const char* path);
    // The reader over text already in memory; `name` names the file in reports.
    static EmitterProperties* Read(const char* text, size_t size, const char* name);
  };
}
