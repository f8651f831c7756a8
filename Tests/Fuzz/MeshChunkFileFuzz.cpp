// ".bin" chunk files of any bytes.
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
  // ReadBin hands over a mesh this function then owns, or null when it builds none; freeing it
  // after each input keeps a long run from growing.
  if (Glimmerfen::MeshResource* mesh = Glimmerfen::MeshResourceFactory::ReadBin(reader, "fuzz.bin"))
    GF_DELETE(mesh);
  return 0;
}
