// Skeleton loading and playback state: which animation plays, when it ends and what follows.
#include "GraphicsSystem/Components/Skeleton.h"

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // A report's %s must not receive a null pointer, so a string without text prints as empty.
    const char* Text(const HashString& s) { return s.GetCString() ? s.GetCString() : ""; }
  }

  Skeleton::Skeleton() { SetMeta(Glimmerfen::GetMeta<Skeleton>()); }

  void Skeleton::vInit()
  {
    ConnectMember(GetSpaceObject(), HashString("OnUpdate"), this, &Skeleton::Update);
    // Loaded and posed before the first frame draws it.
    UpdateEvent first(0.0f);
    Update(&first);
  }

  void Skeleton::SetCurrentAnimation(HashString name, bool loop)
  {
    // A negative time marks a blend: CalculateTransform moves from m_blendKeys to the new pose
    // while the time climbs to 0. Naming the animation that already plays keeps its time, so
    // repeating the call every frame does not restart it.
    if (name != m_currAnimation || !name.HasText())
      m_animationTime = -m_blendTime;
    m_currAnimation = name;
    m_loopAnimation = loop;
  }

  void Skeleton::SetNextAnimation(HashString name, bool loop)
  {
    // The idle animation gives way at once instead of being waited for: once Update has made it
    // loop, it would not reach the end at which the queue is read.
    if (m_currAnimation.HasText() && m_currAnimation != m_idleAnimation)
    {
      m_nextAnimation = name;
      m_nextLoop = loop;
    }
    else
      SetCurrentAnimation(name, loop);
  }

  void Skeleton::SetIdleAnimation(HashString name)
  {
    // Started here it does not loop; at its end Update sets the same name again with looping on.
    if (!m_currAnimation.HasText())
      SetCurrentAnimation(name, false);
    m_idleAnimation = name;
  }

  void Skeleton::Load()
  {
    // Noted before the load, so that a file that fails is not asked for again on every Update.
    m_loadedSkeletonFile = m_skeletonFile;
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    auto* skeleton = resources ? static_cast<SkeletonResource*>(resources->GetResource(SkeletonResourceType(), m_skeletonFile))
                               : nullptr;
    // The bones are copied, so the parent repair below leaves the resource itself unchanged.
    m_bones = skeleton ? skeleton->m_bones : std::vector<Bone>();
    // A parent must be posed before its children; a bone naming a later or an unknown parent
    // is posed as a root instead of reading a matrix not yet computed.
    for (unsigned i = 0; i < m_bones.size(); ++i)
      if (m_bones[i].parent < -1 || m_bones[i].parent >= static_cast<int>(i))
      {
        GF_ERROR("Glimmerfen::Skeleton::Update",
                 "Bone %s of skeleton file %s names the parent %d, which does not come before it; it is posed as a root.",
                 Text(m_bones[i].name), Text(m_skeletonFile), m_bones[i].parent);
        m_bones[i].parent = -1;
      }
    m_boneMatrices.resize(m_bones.size());
    // Full size whatever the bone count, which also satisfies the size test that makes Update call
    // Load.
    m_palette.resize(kPaletteSize);
    m_blendKeys.resize(m_bones.size());
    m_boneOffsets.resize(m_bones.size());
    // The blend runs from this time to the first key. With 0.25 and a first key at 0, time -0.125
    // is 0.125 / 0.25 = 0.5 of the way.
    for (AnimationKey& key : m_blendKeys)
      key.time = -m_blendTime;
    m_reportedSlerp = false;
  }

  AnimationResource* Skeleton::CurrentAnimation()
  {
    // CalculateTransform asks once per bone, so a name that failed is remembered and not looked up
    // again while it stays the last failure.
    if (!m_currAnimation.HasText() || m_currAnimation == m_unavailableAnimation)
      return nullptr;
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    auto* animation = resources ? static_cast<AnimationResource*>(resources->GetResource(AnimationResourceType(), m_currAnimation))
                                : nullptr;
    if (!animation)
      m_unavailableAnimation = m_currAnimation;  // the resource manager has reported why
    return animation;
  }

  void Skeleton::Update(UpdateEvent* event)
  {
    const float dt = event ? event->dt : 0.0f;
    // Clearing m_skeletonFile keeps the bones already loaded.
    if (m_palette.size() < kPaletteSize || (m_skeletonFile.HasText() && m_skeletonFile != m_loadedSkeletonFile))
      Load();

    if (AnimationResource* animation = CurrentAnimation())
    {
      m_animationTime += dt;
      if (m_animationTime > animation->m_duration)
      {
        // The overshoot is kept: with a duration of 2, time 2.5 goes on at 0.5.
        if (m_loopAnimation)
          m_animationTime -= animation->m_duration;
        else
        {
          // Set before the choice below: the same name continues from 0, while a different or
          // empty one replaces this with the start of a blend.
          m_animationTime = 0.0f;
          if (m_nextAnimation.HasText())
          {
            SetCurrentAnimation(m_nextAnimation, m_nextLoop);
            m_nextAnimation = HashString();
            m_nextLoop = false;
          }
          else if (m_idleAnimation.HasText())
            SetCurrentAnimation(m_idleAnimation, true);
          else
            SetCurrentAnimation(HashString(), false);
        }
      }
    }
    else
      m_animationTime += dt;

    // Ascending order matters, because each bone is multiplied by its parent's finished matrix,
    // and Load made sure that parents come first.
    for (unsigned i = 0; i < m_bones.size(); ++i)
      CalculateTransform(m_boneMatrices[i], m_animationTime, i);

    // The inverse bind takes a vertex from model space into the bone's space, then the bone matrix
    // carries it to the pose. Bones from index 32 on are posed but get no palette entry.
    for (unsigned i = 0; i < m_bones.size() && i < kPaletteSize; ++i)
    {
      D3dx::D3DXMATRIX inverseBind;
      D3dx::D3DXMatrixRotationQuaternion(&inverseBind, &m_bones[i].inverseBindRotation);
      inverseBind._41 = m_bones[i].inverseBindPosition.x;
      inverseBind._42 = m_bones[i].inverseBindPosition.y;
      inverseBind._43 = m_bones[i].inverseBindPosition.z;
      D3dx::D3DXMatrixMultiply(&m_palette[i], &inverseBind, &m_boneMatrices[i]);
    }
  }

  // The first match wins when bones share a name.
  int Skeleton::IndexFromName(HashString name)
  {
    for (unsigned i = 0; i < m_bones.size(); ++i)
      if (m_bones[i].name == name)
        return static_cast<int>(i);
    GF_ERROR("Glimmerfen::Skeleton::IndexFromName", "Skeleton file %s does not contain a bone named %s.",
             Text(m_skeletonFile), Text(name));
    return -1;
  }

  Vector3 Skeleton::GetBoneOffsetPosition(HashString name)
  {
    const int i = IndexFromName(name);
    return i < 0 ? Vector3() : m_boneOffsets[i].position;
  }

  Vector3 Skeleton::GetBoneOffsetRotation(HashString name)
  {
    const int i = IndexFromName(name);
    return i < 0 ? Vector3() : m_boneOffsets[i].rotation;
  }

  void Skeleton::SetBoneOffsetPosition(HashString name, Vector3 position)
  {
    const int i = IndexFromName(name);
    if (i >= 0)
      m_boneOffsets[i].position = position;
  }

  void Skeleton::SetBoneOffsetRotation(HashString name, Vector3 rotation)
  {
    const int i = IndexFromName(name);
    if (i >= 0)
      m_boneOffsets[i].rotation = rotation;
  }
}
