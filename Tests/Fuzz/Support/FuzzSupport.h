#pragma once
// What every fuzz target needs before its first input: the engine allocator and an error box
// that records instead of asking, emptied after each input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace GfFuzz
{
  // Installs the allocator and the recording box once per process.
  void SetUpOnce();
  // Drops the reports the last input caused, so that memory stays flat over a long run.
  void ForgetReports();
  // Writes the input to a file of that name in a folder of this process; its path.
  std::string WriteInput(const std::string& folder, const char* name, const uint8_t* data, size_t size);
}
