#pragma once
// Resources are addressed by their bare file names; full paths are reduced to them here.
#include <string>

namespace Glimmerfen
{
  // The part of a path after its last '\' or '/'; the whole path when it has neither.
  std::string FileNameFromPath(const std::string& path);
}
