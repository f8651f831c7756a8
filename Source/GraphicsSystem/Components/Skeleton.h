#pragma once
// The component that animates a skinned model: it loads a skeleton, plays animations with
// looping, a queued next animation and an idle animation, blends into each new animation from
// the last sampled pose, adds per-bone offsets from scripts, and once a frame makes the palette
// of 32 skinning matrices the skinned renderers upload. Matrices are in D3DX's row-vector order.
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "GraphicsSystem/Resources/Bone.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class AnimationResource;
  class BonePoseSource;
  class MetaData;
  class UpdateEvent;

  // A script's adjustment of one bone: angles (x pitch, y yaw, z roll, radians), then a position.
  struct BoneOffset
  {
    Vector3 rotation;
    Vector3 position;
  };

  class Skeleton : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x736B656C;  // 'skel'
    static constexpr unsigned kPaletteSize = 32;

    Skeleton();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // The frame step: loads the skeleton when needed, advances the animation, poses the bones
    // and fills the palette.
    void Update(UpdateEvent* event);
    void SetCurrentAnimation(HashString name, bool loop);
    void SetNextAnimation(HashString name, bool loop);
    void SetIdleAnimation(HashString name);
    void ResetAnimationTime() { m_animationTime = 0.0f; }
    void EndAnimation() { m_animationTime = 1e9f; }

    // The bone's index, or -1 after a report.
    int IndexFromName(HashString name);
    Vector3 GetBoneOffsetPosition(HashString name);
    Vector3 GetBoneOffsetRotation(HashString name);
    void SetBoneOffsetPosition(HashString name, Vector3 position);
    void SetBoneOffsetRotation(HashString name, Vector3 rotation);
    Vector3 GetBonePosition(HashString name);
    Vector3 GetBoneWorldPosition(int index);
    // The bone's world position and the angles of Rz(z)·Ry(y)·Rx(x); the outputs stay as they
    // were when there is no such bone.
    void GetBonePositionAndRotation(HashString name, Vector3& position, float& x, float& y, float& z);
    // Samples bone i at time t into out, in model space.
    void CalculateTransform(D3dx::D3DXMATRIX& out, float t, unsigned i);

    std::vector<D3dx::D3DXMATRIX> m_palette;
    HashString m_skeletonFile;
    HashString m_loadedSkeletonFile;
    std::vector<Bone> m_bones;
    std::vector<D3dx::D3DXMATRIX> m_boneMatrices;
    std::vector<AnimationKey> m_blendKeys;
    std::vector<BoneOffset> m_boneOffsets;
    HashString m_currAnimation;
    bool m_loopAnimation = false;
    HashString m_nextAnimation;
    bool m_nextLoop = false;
    HashString m_idleAnimation;
    float m_animationTime = 0.0f;
    float m_blendTime = 0.25f;

  protected:
    void vInit() override;

  private:
    void Load();
    // The playing animation's resource; null when nothing plays or it cannot be had (reported once).
    AnimationResource* CurrentAnimation();
    // Bone i's bind pose relative to its parent, as a key at time 0.
    AnimationKey BindKey(unsigned i) const;
    // The owner's Transform matrix in row-vector order, without or with scale; the identity without one.
    D3dx::D3DXMATRIX OwnerMatrix(bool withScale) const;

    // Content faults that would otherwise be reported once per bone and frame are reported once
    // per animation or load.
    HashString m_unavailableAnimation;
    HashString m_reportedTrackMismatch;
    bool m_reportedSlerp = false;
  };

  // Reads bone poses for bone-locked Transforms from Skeleton components; installed when the
  // Skeleton type is registered.
  BonePoseSource& SkeletonBonePoseSource();
}
