// ".mesh" files of any bytes: the reader either builds a mesh or reports and builds none.
#include <cstddef>
#include <cstdint>

#include "GraphicsFuzzSupport.h"
#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GraphicsFuzz::SetUpOnce();
  Glimmerfen::ChunkReader reader;
  reader.OpenBytes(data, size);
  if (Glimmerfen::MeshResource* mesh = Glimmerfen::MeshResourceFactory::ReadMesh(reader, "fuzz.mesh"))
    GF_DELETE(mesh);
  return 0;
}
