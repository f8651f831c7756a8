/*
 * Reads skeleton and animation files into resources. Each factory's Create opens the file and
 * passes its reader to the static Read, which takes the header, checks the count against the bytes
 * left, and then reads the records in file order. Read fills local containers and makes the
 * resource only at the end, so a failure part-way returns null with nothing to free. A file that
 * cannot be opened gives an empty resource instead of null.
 */
#include "GraphicsSystem/Resources/SkeletonResources.h"

#include <cstdarg>
#include <cstdio>

#include "GraphicsSystem/Resources/ChunkReader.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr uint32_t kSkeletonTag = 0x736B656C;   // 'skel'
    constexpr uint32_t kAnimationTag = 0x616E696D;  // 'anim'
    constexpr const char* kSkeletonCreate = "Glimmerfen::SkeletonFactory::Create";
    constexpr const char* kAnimationCreate = "Glimmerfen::AnimationFactory::Create";
    // The smallest records: a bone with an empty name; an animation record with no tracks; a
    // track with no keys.
    constexpr uint64_t kMinBoneBytes = 61;
    // One byte of name length, four of duration and four of track count: 1 + 4 + 4.
    constexpr uint64_t kMinAnimationBytes = 9;
    // Four bytes of time, twelve of position and sixteen of rotation, as ReadKey takes them.
    constexpr uint64_t kKeyBytes = 32;

    void ReportCutShort(const char* function, const char* name, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
    void ReportCutShort(const char* function, const char* name, const char* format, ...)
    {
      char detail[kMaxReportText + 1];
      va_list arguments;
      va_start(arguments, format);
      std::vsnprintf(detail, sizeof(detail), format, arguments);
      va_end(arguments);
      GF_ERROR(function, "The file %s is cut short or corrupt: %s. It is not loaded.", name ? name : "", detail);
    }

    // Tag, version and count; false (after "Empty file.") when the file is shorter than that.
    bool ReadHeader(ChunkReader& reader, const char* function, uint32_t expectedTag, uint32_t& count)
    {
      uint32_t tag = 0, version = 0;
      if (!reader.ReadU32(tag) || !reader.ReadU32(version) || !reader.ReadU32(count))
      {
        // Any file under twelve bytes ends here, not only one of no bytes.
        GF_ERROR(function, "Empty file.");
        return false;
      }
      if (tag != expectedTag)
        GF_ERROR(function, "Wrong file type read in file.");
      if (version != 0)
        GF_ERROR(function, "Wrong version number read in file.");
      return true;
    }

    bool ReadVector(ChunkReader& reader, D3dx::D3DXVECTOR3& v)
    {
      // && stops at the first failed read, so on false the later components keep the values they
      // had.
      return reader.ReadF32(v.x) && reader.ReadF32(v.y) && reader.ReadF32(v.z);
    }

    bool ReadQuaternion(ChunkReader& reader, D3dx::D3DXQUATERNION& q)
    {
      return reader.ReadF32(q.x) && reader.ReadF32(q.y) && reader.ReadF32(q.z) && reader.ReadF32(q.w);
    }

    bool ReadKey(ChunkReader& reader, AnimationKey& key)
    {
      return reader.ReadF32(key.time) && ReadVector(reader, key.position) && ReadQuaternion(reader, key.rotation);
    }
  }

  SkeletonResource::SkeletonResource() : ResourceBase(SkeletonResourceType())
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  AnimationResource::AnimationResource() : ResourceBase(AnimationResourceType())
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  const HashString& SkeletonResourceType()
  {
    static const HashString kType("SkeletonResource");
    return kType;
  }

  const HashString& AnimationResourceType()
  {
    static const HashString kType("AnimationResource");
    return kType;
  }

  bool ReadLengthPrefixedString(ChunkReader& reader, HashString& text)
  {
    uint8_t length = 0;
    // The length byte is at most 255, so the longest text and its terminator just fill the buffer.
    char buffer[256];
    if (!reader.ReadU8(length) || !reader.ReadBytes(buffer, length))
      return false;
    buffer[length] = '\0';
    // Built from a C string, so a zero byte inside the text ends the name early, though all length
    // bytes have been consumed. The reader therefore stays in step with the next field.
    text = HashString(buffer);
    return true;
  }

  SkeletonResource* SkeletonFactory::Read(ChunkReader& reader, const char* name)
  {
    uint32_t count = 0;
    if (!ReadHeader(reader, kSkeletonCreate, kSkeletonTag, count))
      return nullptr;
    // Checked before the vector is sized, so a damaged count cannot ask for memory out of
    // proportion to the file. Ten bones, for example, need at least 610 bytes.
    if (!reader.CanHold(count, kMinBoneBytes))
    {
      // The product is 64-bit because kMinBoneBytes is, so even the largest 32-bit count does not
      // wrap in the report.
      ReportCutShort(kSkeletonCreate, name, "%u bones need at least %llu bytes, %zu follow", count,
                     static_cast<unsigned long long>(count * kMinBoneBytes), reader.Remaining());
      return nullptr;
    }
    std::vector<Bone> bones(count);
    for (uint32_t i = 0; i < count; ++i)
    {
      Bone& bone = bones[i];
      // The order of these calls is the file layout: name, parent, bind position and rotation,
      // inverse bind position and rotation. The count check covered only empty names, so longer
      // names can still run out of bytes here.
      if (!ReadLengthPrefixedString(reader, bone.name) || !reader.ReadI32(bone.parent) ||
          !ReadVector(reader, bone.bindPosition) || !ReadQuaternion(reader, bone.bindRotation) ||
          !ReadVector(reader, bone.inverseBindPosition) || !ReadQuaternion(reader, bone.inverseBindRotation))
      {
        ReportCutShort(kSkeletonCreate, name, "bone %u of %u is cut short", i, count);
        return nullptr;
      }
    }
    SkeletonResource* skeleton = GF_NEW(SkeletonResource)();
    skeleton->m_bones = std::move(bones);
    return skeleton;
  }

  ResourceBase* SkeletonFactory::Create(const HashString& path)
  {
    const char* text = path.GetCString() ? path.GetCString() : "";
    GF_ERROR_CONTEXT("Reading skeleton file %s.", text);
    ChunkReader reader;
    if (!reader.TryOpen(text))
    {
      GF_ERROR(kSkeletonCreate, "Failed to open file %s.", text);
      // Opening failed, so the caller gets a skeleton without bones; null is left for contents
      // that could not be read.
      return GF_NEW(SkeletonResource)();
    }
    return Read(reader, text);
  }

  AnimationResource* AnimationFactory::Read(ChunkReader& reader, const char* name)
  {
    uint32_t count = 0;
    if (!ReadHeader(reader, kAnimationCreate, kAnimationTag, count))
      return nullptr;
    if (!reader.CanHold(count, kMinAnimationBytes))
    {
      ReportCutShort(kAnimationCreate, name, "%u animations need at least %llu bytes, %zu follow", count,
                     static_cast<unsigned long long>(count * kMinAnimationBytes), reader.Remaining());
      return nullptr;
    }
    // Every record replaces the one before, so the resource keeps the file's last animation.
    HashString animationName;
    // These three outlive the loop, since the resource is built from them afterwards. With a count
    // of zero they give an unnamed animation of zero duration without tracks.
    float duration = 0.0f;
    std::vector<std::vector<AnimationKey>> tracks;
    for (uint32_t a = 0; a < count; ++a)
    {
      uint32_t trackCount = 0;
      // The 4 is the key count that starts each track, the least a track can take; the test bounds
      // the assign below.
      if (!ReadLengthPrefixedString(reader, animationName) || !reader.ReadF32(duration) || !reader.ReadU32(trackCount) ||
          !reader.CanHold(trackCount, 4))
      {
        ReportCutShort(kAnimationCreate, name, "animation %u of %u is cut short", a, count);
        return nullptr;
      }
      // Empties the tracks of the preceding record too, so no keys carry over from one animation
      // to the next.
      tracks.assign(trackCount, {});
      for (uint32_t t = 0; t < trackCount; ++t)
      {
        uint32_t keyCount = 0;
        // Each track is checked when its turn comes, against what the earlier tracks have left.
        // Three keys need 96 bytes.
        if (!reader.ReadU32(keyCount) || !reader.CanHold(keyCount, kKeyBytes))
        {
          ReportCutShort(kAnimationCreate, name, "track %u of animation %s is cut short", t,
                         animationName.GetCString() ? animationName.GetCString() : "");
          return nullptr;
        }
        tracks[t].resize(keyCount);
        // The bytes for all keyCount keys were checked above, so the result of ReadKey is not
        // tested again.
        for (AnimationKey& key : tracks[t])
          ReadKey(reader, key);
      }
    }
    AnimationResource* animation = GF_NEW(AnimationResource)();
    animation->m_animationName = animationName;
    animation->m_duration = duration;
    animation->m_tracks = std::move(tracks);
    return animation;
  }

  ResourceBase* AnimationFactory::Create(const HashString& path)
  {
    const char* text = path.GetCString() ? path.GetCString() : "";
    GF_ERROR_CONTEXT("Reading animation file %s.", text);
    ChunkReader reader;
    if (!reader.TryOpen(text))
    {
      GF_ERROR(kAnimationCreate, "Failed to open file %s.", text);
      // As with skeletons, a file that does not open gives an empty resource, here one with no
      // tracks and a duration of zero.
      return GF_NEW(AnimationResource)();
    }
    return Read(reader, text);
  }
}
