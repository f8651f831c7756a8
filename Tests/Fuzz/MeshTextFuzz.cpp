// ".txt" models of any text.
#include <cstddef>
#include <cstdint>

#include "GraphicsFuzzSupport.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GraphicsFuzz::SetUpOnce();
  // ReadTXT takes the characters and their count directly, without a ChunkReader, and a mesh it
  // returns belongs to this function, which deletes it.
  if (Glimmerfen::MeshResource* mesh =
          Glimmerfen::MeshResourceFactory::ReadTXT(reinterpret_cast<const char*>(data), size, "fuzz.txt"))
    GF_DELETE(mesh);
  return 0;
}
