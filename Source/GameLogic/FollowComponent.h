#pragma once
// Moves and turns its game object (usually the camera) every update: it looks at the average of
// its look targets and eases toward the average of its follow targets plus an offset, pulling back
// along the offset as the look targets spread apart, with the height held between two limits.
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class UpdateEvent;

  class FollowComponent : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("foll");

    FollowComponent();

    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void MatchTransform(UpdateEvent* event);
    static Vector3 DirectionToAngles(const Vector3& direction);

    void SetFollowTargetByName(HashString name) { m_target = name; }
    void SetFollowOffset(Vector3 offset) { m_offset = offset; }
    HashString GetFollowTargetName() { return m_target; }
    Vector3 GetFollowOffset() { return m_offset; }
    float GetInterpSpeed() { return m_interpolateSpeed; }
    void SetInterpSpeed(float speed) { m_interpolateSpeed = speed; }
    void ChangeFocus(ObjectHandle object);
    void AddFollowTarget(HashString name) { AddTo(m_followList, name); }
    void RemoveFollowTarget(HashString name) { RemoveFrom(m_followList, name); }
    void AddLookTarget(HashString name) { AddTo(m_lookList, name); }
    void RemoveLookTarget(HashString name) { RemoveFrom(m_lookList, name); }
    void RemoveAllFollowTargets() { m_followList.clear(); }
    void RemoveAllLookTargets() { m_lookList.clear(); }
    void SetXYPlaneMode(bool planeMode) { m_planeFactor = planeMode ? 0 : 1; }
    Vector3 GetAveragedPosition() { return m_averagedPosition; }

    Vector3 m_offset;
    HashString m_target = HashString("");
    Vector3 m_rotOffset;  // reflected for documents that set it; nothing reads it
    HashString m_look = HashString("");
    float m_interpolateSpeed = 1.0f;
    float m_pullOutAmount = 0.0f;
    float m_zMin = -200.0f;
    float m_zMax = 500.0f;

  protected:
    void vInit() override;

  private:
    static void AddTo(std::vector<HashString>& list, HashString name);
    static void RemoveFrom(std::vector<HashString>& list, HashString name);
    // The translations of the named objects that resolve to a game object with a Transform; the
    // single name first when it is not empty, then the list in order.
    static std::vector<Vector3> TargetPositions(const HashString& single, const std::vector<HashString>& list);

    std::vector<HashString> m_followList;
    std::vector<HashString> m_lookList;
    Vector3 m_averagedPosition;
    int m_planeFactor = 1;
  };
}
