#pragma once
// The factory of the resource type "Mesh": reads ".mesh" (versions 0 and 1), ".txt" and ".bin"
// model files, and builds the unit sphere, sprite quad and screen quad the renderers need.
// A file that cannot be read or is corrupt gives a report and no mesh, so a hot reload of a
// broken file keeps the last good mesh in use.
#include "Core/ResourceFactoryBase.h"

namespace Glimmerfen
{
  class ChunkReader;
  class MeshResource;

  class MeshResourceFactory : public ResourceFactoryBase
  {
  public:
    ~MeshResourceFactory() override;

    // The one factory, created and registered under "Mesh" with the published ResourceManager on
    // first use; null (after the Core's report) while there is no ResourceManager.
    static MeshResourceFactory* GetInstance();

    // Chooses the reader by the first of ".txt", ".bin" and ".mesh" found in the path.
    ResourceBase* Create(const HashString& path) override;

    MeshResource* CreateFromMesh(const char* path);
    MeshResource* CreateFromTXT(const char* path);
    MeshResource* CreateFromBin(const char* path);
    // The readers over bytes already in memory; `name` names the file in reports.
    static MeshResource* ReadMesh(ChunkReader& reader, const char* name);
    static MeshResource* ReadBin(ChunkReader& reader, const char* name);
    static MeshResource* ReadTXT(const char* text, size_t size, const char* name);

    // New meshes owned by the caller, not entered in the ResourceManager.
    static MeshResource* CreateSphere();
    static MeshResource* CreateSpriteQuad();
    static MeshResource* CreateScreenQuad();

  private:
    static MeshResource* CreateFromMesh_version0(ChunkReader& reader, const char* name);
    static MeshResource* CreateFromMesh_version1(ChunkReader& reader, const char* name);
  };
}
