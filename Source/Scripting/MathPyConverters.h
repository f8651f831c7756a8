#pragma once
// The Python forms of the math value types, attached to their reflection records from the script
// layer (the math layer sits below Python-side code): Vector3 and Normal3 as the script vector
// types, Ray3 as (origin, direction) and AABB as (min, max), each a pair of PyVec3s.

namespace Glimmerfen
{
  namespace Python
  {
    // Installs the converters on the registered math types; types not registered are skipped.
    void AttachMathConverters();
  }
}
