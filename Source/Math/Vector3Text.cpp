#include "Math/Vector3Text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Glimmerfen
{
  namespace Vector3Utils
  {
    std::string ToText(const Vector3& v)
    {
      // "%f" of the largest float takes 46 characters, so three of them fit with room to spare.
      char buffer[256];
      std::snprintf(buffer, sizeof buffer, "[%f,%f,%f]", static_cast<double>(v.x), static_cast<double>(v.y),
                    static_cast<double>(v.z));
      return buffer;
    }

    namespace
    {
      const char* SkipBlanks(const char* p)
      {
        while (std::isspace(static_cast<unsigned char>(*p)))
          ++p;
        return p;
      }
    }

    Vector3 FromText(const char* text)
    {
      // The reading of sscanf's "[%f, %f, %f]", through strtof so that a number beyond the
      // float range is well defined (it becomes infinite).
      float components[3] = {0.0f, 0.0f, 0.0f};
      if (!text)
        return Vector3();
      const char* p = text;
      if (*p == '[')
      {
        ++p;
        for (int i = 0; i < 3; ++i)
        {
          if (i > 0)
          {
            p = SkipBlanks(p);
            if (*p != ',')
              break;
            p = SkipBlanks(p + 1);
          }
          char* end = nullptr;
          const float value = std::strtof(p, &end);
          if (end == p)
            break;
          components[i] = value;
          p = end;
        }
      }
      Vector3 result;
      SetXYZ(result, components[0], components[1], components[2]);
      return result;
    }
  }
}
