#pragma once
// Skeleton and animation files as resources: "SkeletonResource" holds the bones of one skeleton,
// "AnimationResource" one animation with a track of keys per bone, in bone order. A file that is
// cut short or holds counts larger than itself gives one report naming it and no resource, so a
// hot reload of a broken file keeps the last good one.
#include <vector>

#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "GraphicsSystem/Resources/Bone.h"

namespace Glimmerfen
{
  class ChunkReader;

  class SkeletonResource : public ResourceBase
  {
  public:
    SkeletonResource();
    std::vector<Bone> m_bones;
  };

  class AnimationResource : public ResourceBase
  {
  public:
    AnimationResource();
    HashString m_animationName;
    float m_duration = 0.0f;
    std::vector<std::vector<AnimationKey>> m_tracks;
  };

  class SkeletonFactory : public ResourceFactoryBase
  {
  public:
    ResourceBase* Create(const HashString& path) override;
    // The reader over bytes in memory; `name` names the file in reports.
    static SkeletonResource* Read(ChunkReader& reader, const char* name);
  };

  class AnimationFactory : public ResourceFactoryBase
  {
  public:
    ResourceBase* Create(const HashString& path) override;
    static AnimationResource* Read(ChunkReader& reader, const char* name);
  };

  // One byte n, then n bytes of text, interned. False when the bytes are not there.
  bool ReadLengthPrefixedString(ChunkReader& reader, HashString& text);

  const HashString& SkeletonResourceType();
  const HashString& AnimationResourceType();
}
