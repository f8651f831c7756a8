/*
 * Builds points from three components, giving a single report however many of them are NaN.
 */
#include "Math/Point3.h"

#include <cmath>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  Point3::Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_)
  {
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
      GF_ERROR("Glimmerfen::Point3::Point3", "Trying to construct a point with bad data.");
  }
}
