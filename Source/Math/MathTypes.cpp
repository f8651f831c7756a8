/*
 * Lists the math value types for reflection; their members are described by each type's
 * RegisterMeta.
 */
#include "Math/MathTypes.h"

#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  MetaTypeList MathTypes()
  {
    // Static, so the entries remain valid after the call returns.
    static const MetaListEntry kTypes[] = {
        MetaEntry<Vector3>("Vector3"),
        MetaEntry<Normal3>("Normal3"),
        MetaEntry<Point3>("Point3"),
        MetaEntry<Ray3>("Ray3"),
        MetaEntry<AABB>("AABB"),
        MetaEntry<GfColor>("GfColor"),
    };
    return kTypes;
  }
}
