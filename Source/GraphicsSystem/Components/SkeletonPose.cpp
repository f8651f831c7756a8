// Posing the bones: sampling a track between two keys (or blending in from the last pose),
// applying the scripts' offsets, and reading a bone's place in the world.
#include <cmath>

#include "Core/BonePoseSource.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "Math/MathUtils.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    const char* Text(const HashString& s) { return s.GetCString() ? s.GetCString() : ""; }

    // A Matrix4 (column vectors) in row-vector order.
    D3DXMATRIX RowVectorOrder(const Matrix4& m)
    {
      D3DXMATRIX out;
      // The translation of m, at indices 3, 7 and 11, lands in the fourth row: r = 3, c = 1 reads
      // index 4 * 1 + 3 = 7.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          out.m[r][c] = m.m[4 * c + r];
      return out;
    }

    // Row vectors keep the translation in the fourth row; the rest of the matrix stays as it was,
    // so the rotation has to be written first.
    void SetTranslation(D3DXMATRIX& m, const D3DXVECTOR3& p)
    {
      m._41 = p.x;
      m._42 = p.y;
      m._43 = p.z;
    }
  }

  // Bind poses are stored in model space, so a child's is taken through the inverse of its
  // parent's. With an unrotated parent at (0, 1, 0), a bone at (0, 3, 0) gets the position (0, 2,
  // 0).
  AnimationKey Skeleton::BindKey(unsigned i) const
  {
    const Bone& bone = m_bones[i];
    AnimationKey key;
    if (bone.parent < 0)
    {
      key.position = bone.bindPosition;
      key.rotation = bone.bindRotation;
      return key;
    }
    const Bone& parent = m_bones[bone.parent];
    D3DXQUATERNION inverseParent;
    D3DXQuaternionInverse(&inverseParent, &parent.bindRotation);
    // D3DXQuaternionMultiply applies its first argument first: the bone's rotation, then the
    // undoing of the parent's.
    D3DXQuaternionMultiply(&key.rotation, &bone.bindRotation, &inverseParent);
    D3DXMATRIX parentBind, inverseParentBind;
    D3DXMatrixRotationQuaternion(&parentBind, &parent.bindRotation);
    SetTranslation(parentBind, parent.bindPosition);
    D3DXMatrixInverse(&inverseParentBind, nullptr, &parentBind);
    D3DXVECTOR4 position;
    D3DXVec3Transform(&position, &bone.bindPosition, &inverseParentBind);
    key.position = D3DXVECTOR3{position.x, position.y, position.z};
    return key;
  }

  // The parent's entry in m_boneMatrices must already be posed for this time. Calls with t of 0 or
  // more also record the pose from which the next blend starts.
  void Skeleton::CalculateTransform(D3DXMATRIX& out, float t, unsigned i)
  {
    if (i >= m_bones.size())
      return;
    AnimationKey p, q;
    AnimationResource* animation = CurrentAnimation();
    const std::vector<AnimationKey>* track = nullptr;
    if (animation)
    {
      // Reported once for an animation, which still plays on the bones that have tracks.
      if (animation->m_tracks.size() != m_bones.size() && m_reportedTrackMismatch != m_currAnimation)
      {
        GF_ERROR("Glimmerfen::Skeleton::CalculateTransform",
                 "Number of tracks and bones don't match. Animation %s was not intended for skeleton %s.",
                 Text(m_currAnimation), Text(m_skeletonFile));
        m_reportedTrackMismatch = m_currAnimation;
      }
      // A bone without a track, or with an empty one, keeps its bind pose.
      if (i < animation->m_tracks.size() && !animation->m_tracks[i].empty())
        track = &animation->m_tracks[i];
    }
    if (track)
    {
      const std::vector<AnimationKey>& k = *track;
      // While blending, the start stays the stored key and the goal is the track's first key.
      if (t < 0.0f)
        p = m_blendKeys[i], q = k[0];
      else if (t < k[0].time)
        p = k[0], q = k.size() > 1 ? k[1] : k[0];
      else
      {
        // Holds the last key when t is past it or the track has one key: p equals q, so d is 0 and
        // f becomes 0.
        p = q = k.back();
        // Keys must ascend in time. With keys at 0, 0.5 and 1, t = 0.75 picks the last two, and f
        // is 0.25 / 0.5 = 0.5.
        for (size_t n = 0; n + 1 < k.size(); ++n)
          if (k[n].time <= t && t < k[n + 1].time)
          {
            p = k[n], q = k[n + 1];
            break;
          }
      }
    }
    else
    {
      const AnimationKey bind = BindKey(i);
      p = t < 0.0f ? m_blendKeys[i] : bind;
      q = bind;
    }

    // Keys at practically the same time would divide by zero, so the first one is used unchanged.
    // Before the first key f is negative: keys at 0.2 and 0.4 with t = 0.1 give -0.5.
    const float d = q.time - p.time;
    const float f = d < 0.000001f ? 0.0f : (t - p.time) / d;  // not clamped: extrapolates before the first key
    D3DXQUATERNION rotation;
    D3DXQuaternionSlerp(&rotation, &p.rotation, &q.rotation, f);
    const D3DXVECTOR3 position{p.position.x + (q.position.x - p.position.x) * f,
                               p.position.y + (q.position.y - p.position.y) * f,
                               p.position.z + (q.position.z - p.position.z) * f};
    // Poses inside a blend are not stored, which keeps the start fixed; an animation set in
    // mid-blend therefore starts from the same stored pose again.
    if (t >= 0.0f)
    {
      m_blendKeys[i].rotation = rotation;
      m_blendKeys[i].position = position;
    }
    if (!Utils::FloatEquals(D3DXQuaternionLength(&rotation), 1.0f) && !m_reportedSlerp)
    {
      GF_ERROR("Glimmerfen::Skeleton::CalculateTransform", "Quaternion length is boned. Stupid slerp.");
      m_reportedSlerp = true;
    }

    D3DXMATRIX local;
    D3DXMatrixRotationQuaternion(&local, &rotation);
    SetTranslation(local, position);
    const BoneOffset& offset = m_boneOffsets[i];
    D3DXMATRIX adjust;
    D3DXMatrixRotationYawPitchRoll(&adjust, offset.rotation.y, offset.rotation.x, offset.rotation.z);
    SetTranslation(adjust, D3DXVECTOR3{offset.position.x, offset.position.y, offset.position.z});
    // With the adjustment on the left it acts in the bone's own frame, before the bone's rotation
    // and position.
    D3DXMatrixMultiply(&out, &adjust, &local);
    // The parent's matrix already contains its own offset, so children follow a script's
    // adjustment. D3DXMatrixMultiply allows the output to be one of its inputs.
    if (m_bones[i].parent >= 0)
      D3DXMatrixMultiply(&out, &out, &m_boneMatrices[m_bones[i].parent]);
  }

  D3DXMATRIX Skeleton::OwnerMatrix(bool withScale) const
  {
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    D3DXMATRIX m;
    if (!transform)
      return *D3DXMatrixIdentity(&m);
    return RowVectorOrder(withScale ? transform->GetMatrix() : transform->GetMatrixNoScale());
  }

  Vector3 Skeleton::GetBonePosition(HashString name)
  {
    const int i = IndexFromName(name);
    return i < 0 ? Vector3() : GetBoneWorldPosition(i);
  }

  Vector3 Skeleton::GetBoneWorldPosition(int index)
  {
    // An invalid index gives the world origin, not the owner's position.
    if (index < 0 || static_cast<size_t>(index) >= m_boneMatrices.size())
      return Vector3();
    const D3DXMATRIX& bone = m_boneMatrices[index];
    const D3DXVECTOR3 local{bone._41, bone._42, bone._43};
    const D3DXMATRIX world = OwnerMatrix(true);
    D3DXVECTOR4 position;
    D3DXVec3Transform(&position, &local, &world);
    return Vector3(position.x, position.y, position.z);
  }

  void Skeleton::GetBonePositionAndRotation(HashString name, Vector3& position, float& x, float& y, float& z)
  {
    int found = -1;
    // Searched here rather than through IndexFromName, so a missing bone is reported once, under
    // this method's name.
    for (unsigned i = 0; i < m_bones.size() && found < 0; ++i)
      if (m_bones[i].name == name)
        found = static_cast<int>(i);
    if (found < 0 || static_cast<size_t>(found) >= m_boneMatrices.size())
    {
      GF_ERROR("Glimmerfen::Skeleton::GetBonePositionAndRotation", "Failed to find bone %s in skeleton %s.", Text(name),
               Text(m_skeletonFile));
      return;
    }
    D3DXMATRIX rowWorld, w;
    // Taken without scale, because the angles below are read from matrix elements as plain sines
    // and cosines.
    const D3DXMATRIX owner = OwnerMatrix(false);
    D3DXMatrixMultiply(&rowWorld, &m_boneMatrices[found], &owner);
    // Transposed to column vectors, the order in which the formulas for Rz·Ry·Rx are written; the
    // position moves to the last column.
    D3DXMatrixTranspose(&w, &rowWorld);
    position = Vector3(w.m[0][3], w.m[1][3], w.m[2][3]);
    // This element is -sin(y). At 1 or -1 the cosine of y is 0, and the general formulas below
    // would divide by it.
    if (w.m[2][0] == 1.0f || w.m[2][0] == -1.0f)
    {
      // With y at a quarter turn, x and z turn about the same axis, so one of them can be fixed.
      z = 0.0f;
      if (w.m[2][0] == -1.0f)
      {
        // With sin(y) = 1 and z = 0, the first row holds sin(x) and cos(x) in its last two
        // elements.
        y = 1.5707964f;
        x = std::atan2(w.m[0][1], w.m[0][2]);
      }
      else
      {
        y = -1.5707964f;
        x = -std::atan2(-w.m[0][1], -w.m[0][2]);
      }
      return;
    }
    // asin gives -90 to 90 degrees, so c is not negative and dividing by it keeps the quadrant for
    // atan2. A pure quarter turn about z has elements 1 and 0 here, giving z = 1.5708.
    y = -std::asin(w.m[2][0]);
    const float c = std::cos(y);
    x = std::atan2(w.m[2][1] / c, w.m[2][2] / c);
    z = std::atan2(w.m[1][0] / c, w.m[0][0] / c);
  }

  namespace
  {
    // How a bone-locked Transform reads the pose of a Skeleton component.
    class SkeletonBonePoses final : public BonePoseSource
    {
    public:
      void GetBonePositionAndRotation(Component* component, const HashString& bone, Vector3& position, float& x, float& y,
                                      float& z) override
      {
        // The type is checked before the cast; a null or different component leaves the outputs as
        // they were.
        if (component && component->GetMeta() == Glimmerfen::GetMeta<Skeleton>())
          static_cast<Skeleton*>(component)->GetBonePositionAndRotation(bone, position, x, y, z);
      }
    };
  }

  BonePoseSource& SkeletonBonePoseSource()
  {
    // Built on the first call and shared by all callers, which works because it keeps no state.
    static SkeletonBonePoses source;
    return source;
  }
}
