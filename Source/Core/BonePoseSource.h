#pragma once
// How a bone-locked Transform reads its bone: the graphics layer, which owns skeletons,
// installs a source at start-up. Without one, no ancestor counts as having a skeleton.
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Component;

  class BonePoseSource
  {
  public:
    virtual ~BonePoseSource() = default;
    // Writes the world position and the x, y and z angles of the named bone of the skeleton
    // component (a component of type "Skeleton").
    virtual void GetBonePositionAndRotation(Component* skeleton, const HashString& bone, Vector3& position,
                                            float& x, float& y, float& z) = 0;
  };

  // The installed source, or null; the caller keeps it alive while it is installed.
  BonePoseSource* GetBonePoseSource();
  void SetBonePoseSource(BonePoseSource* source);
}
