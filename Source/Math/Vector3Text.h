#pragma once
// The text form of a Vector3, as level documents write it: "[x, y, z]".
#include <string>

#include "Math/Vector3.h"

namespace Glimmerfen
{
  namespace Vector3Utils
  {
    // "[%f,%f,%f]".
    std::string ToText(const Vector3& v);
    // Scans "[x, y, z]" (blanks optional after the bracket and around the commas); components from the first one that does not scan
    // stay 0, so "[1, 2]" is (1, 2, 0) and "junk" the zero vector.
    Vector3 FromText(const char* text);
  }
}
