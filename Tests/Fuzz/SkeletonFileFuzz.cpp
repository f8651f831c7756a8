// Skeleton files of any bytes.
#include <cstddef>
#include <cstdint>

#include "GraphicsFuzzSupport.h"
#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Has to run before Read: the skeleton is freed through the engine allocator, which is installed
  // on the first input and kept for later ones.
  GraphicsFuzz::SetUpOnce();
  Glimmerfen::ChunkReader reader;
  reader.OpenBytes(data, size);
  if (Glimmerfen::SkeletonResource* skeleton = Glimmerfen::SkeletonFactory::Read(reader, "fuzz.skel"))
    GF_DELETE(skeleton);
  return 0;
}
