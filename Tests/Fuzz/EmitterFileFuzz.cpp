// ".emtr" emitter files of any text.
#include <cstddef>
#include <cstdint>

#include "GraphicsFuzzSupport.h"
#include "GraphicsSystem/Resources/EmitterFactory.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GraphicsFuzz::SetUpOnce();
  // Read hands over ownership of what it parsed. Null is an ordinary result for text it cannot
  // use, so nothing aborts here.
  if (Glimmerfen::EmitterProperties* properties =
          Glimmerfen::EmitterFactory::Read(reinterpret_cast<const char*>(data), size, "fuzz.emtr"))
    GF_DELETE(properties);
  return 0;
}
