// Texture files from outside: any bytes decode to an image or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Gpu/TextureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Gpu::TextureImage image;
  std::string reason;
  if (Gpu::DecodeTexture(data, size, image, reason))
  {
    // A decoded image holds whole levels of its size.
    if (image.width == 0 || image.height == 0 || image.mips.empty())
      __builtin_trap();
  }
  else if (reason.empty())
    __builtin_trap();
  return 0;
}
