#pragma once
// The records of skeletons and animations. Poses are model space in a bone's bind pose and
// parent space in animation keys; rotations are quaternions x, y, z, w.
#include <cstdint>

#include "Platform/D3dx/D3dx.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct Bone
  {
    HashString name;
    int32_t parent = -1;  // index of the parent bone, -1 for a root
    D3dx::D3DXVECTOR3 bindPosition{0, 0, 0};
    D3dx::D3DXQUATERNION bindRotation{0, 0, 0, 1};
    D3dx::D3DXVECTOR3 inverseBindPosition{0, 0, 0};
    D3dx::D3DXQUATERNION inverseBindRotation{0, 0, 0, 1};
  };

  struct AnimationKey
  {
    float time = 0.0f;  // seconds
    D3dx::D3DXVECTOR3 position{0, 0, 0};
    D3dx::D3DXQUATERNION rotation{0, 0, 0, 1};
  };
  static_assert(sizeof(AnimationKey) == 32);
}
