// Key scripts come from the command line: any bytes must give strokes or an error naming a
// line, never a crash, and a refused script leaves no strokes behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Torvane/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Glimmerfen::KeyScript keys;
  std::string error;
  const bool read = keys.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!read && (error.rfind("line ", 0) != 0 || keys.Size() != 0))
    std::abort();
  if (read)
    for (unsigned frame = 0; frame < 4; ++frame)
      for (const Glimmerfen::KeyScriptStroke& stroke : keys.StrokesAt(frame))
        if (stroke.frame != frame || (stroke.pad < 0 ? stroke.virtualKey <= 0 || stroke.virtualKey > 0xFF
                                                      : stroke.pad > 3 || stroke.button == 0))
          std::abort();
  return 0;
}
