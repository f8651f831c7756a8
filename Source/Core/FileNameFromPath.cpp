/*
 * Cuts a path after its last separator: "a\b/c.xml" becomes "c.xml".
 */
#include "Core/FileNameFromPath.h"

namespace Glimmerfen
{
  std::string FileNameFromPath(const std::string& path)
  {
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos)
      return path;
    return path.substr(cut + 1);
  }
}
