/*
 * Steers a game object by target names that are looked up afresh on each update of its space. The
 * look names give an averaged point that sets the rotation and, when pull-out is on, an extra
 * offset; the follow names then give the goal the translation eases toward. The look step runs
 * first because its pull feeds that goal.
 */
#include "GameLogic/FollowComponent.h"

#include "Meta/MetaType.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr float kHalfPi = 1.5707964f;

    Vector3 Average(const std::vector<Vector3>& positions)
    {
      // Dividing by the count needs at least one position, so MatchTransform tests for an empty
      // list before both calls.
      Vector3 sum;
      for (const Vector3& position : positions)
        sum += position;
      return sum / static_cast<float>(positions.size());
    }
  }

  FollowComponent::FollowComponent() { SetMeta(Glimmerfen::GetMeta<FollowComponent>()); }


  void FollowComponent::vInit() { ConnectMember(GetSpace(), "OnUpdate", this, &FollowComponent::MatchTransform); }

  Vector3 FollowComponent::DirectionToAngles(const Vector3& direction)
  {
    const Vector3 n = Vector3Utils::Normalize(direction);
    // The first angle is measured from +y and the second around it from +z: direction (0, 0, 1)
    // gives (pi/2, 0, 0), and MatchTransform subtracts kHalfPi to make that zero tilt.
    return Vector3(std::acos(n.y), std::atan2(n.x, n.z), 0.0f);
  }

  void FollowComponent::ChangeFocus(ObjectHandle object)
  {
    if (!object.IsValid())
      return;
    Object* target = object.Get();
    // Names already in the two lists stay there and still count in the averages.
    m_look = target->GetName();
    m_target = target->GetName();
  }

  void FollowComponent::AddTo(std::vector<HashString>& list, HashString name)
  {
    // Erasing first keeps a name in the list once, so adding it twice does not double its weight.
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
    list.push_back(name);
  }

  void FollowComponent::RemoveFrom(std::vector<HashString>& list, HashString name)
  {
    auto found = std::find(list.begin(), list.end(), name);
    if (found == list.end())
      return;
    // Swapping with the last entry changes the order, which does not matter to an average.
    std::iter_swap(found, list.end() - 1);
    list.pop_back();
  }

  std::vector<Vector3> FollowComponent::TargetPositions(const HashString& single, const std::vector<HashString>& list)
  {
    std::vector<Vector3> positions;
    Factory* factory = Core::GetSuperSystem<Factory>();
    if (!factory)
      return positions;
    auto take = [&](const HashString& name) {
      Object* object = factory->GetHandleByName(name).Get();
      GameObjectComposition* target =
        object && object->GetMeta() && object->GetMeta()->IsGameObjectComposition() ? static_cast<GameObjectComposition*>(object) : nullptr;
      if (Transform* transform = target ? target->FindComponent<Transform>() : nullptr)
        positions.push_back(transform->GetTranslation());
    };
    if (single.HasText())
      take(single);
    for (const HashString& name : list)
      take(name);
    return positions;
  }

  void FollowComponent::MatchTransform(UpdateEvent* event)
  {
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (!transform || !event)
      return;
    float g = m_interpolateSpeed * event->dt;
    // The cap stops a long frame from overshooting: speed 4 and dt 0.5 give 2, which becomes 1 and
    // lands on the goal.
    if (g > 1.0f)
      g = 1.0f;

    Vector3 pull;
    if (m_look.HasText() || !m_lookList.empty())
    {
      const std::vector<Vector3> looks = TargetPositions(m_look, m_lookList);
      if (!looks.empty())
      {
        Vector3 look = Average(looks);
        if (m_pullOutAmount != 0.0f)
        {
          float spread = std::numeric_limits<float>::min();
          for (const Vector3& position : looks)
            spread = std::max(spread, Vector3Utils::DistanceXY(look, position));
          // With offset (0, 0, 50), amount 0.5 and two look targets 40 apart in XY, the spread is
          // 20 and the pull is (0, 0, 10).
          pull = Vector3Utils::Normalize(m_offset) * m_pullOutAmount * spread;
        }
        // In plane mode the factor is 0, so the object looks at height zero whatever the targets'
        // heights.
        look.z = look.z * static_cast<float>(m_planeFactor);
        m_averagedPosition = look;

        const Vector3 angles = DirectionToAngles(transform->GetTranslation() - look);
        float rx = 0.0f, ry = 0.0f, rz = 0.0f;
        transform->GetRotationAngles(rx, ry, rz);
        transform->SetRotationX(rx + ((angles.x - kHalfPi) - rx) * g);
        transform->SetRotationY(ry + (angles.y - ry) * g);
        transform->SetRotationZ(rz + (angles.z - rz) * g);
      }
    }

    if (m_target.HasText() || !m_followList.empty())
    {
      const Vector3 position = transform->GetTranslation();
      const std::vector<Vector3> follows = TargetPositions(m_target, m_followList);
      if (follows.empty())
        return;
      // The limits apply to the goal, not to the current height, so an object outside them eases
      // back in.
      Vector3 goal = Average(follows) + m_offset + pull;
      // Written so that a NaN height lands on the upper limit, as the comparisons fall through.
      if (goal.z < m_zMin)
        goal.z = m_zMin;
      else if (!(goal.z < m_zMax))
        goal.z = m_zMax;
      transform->SetTranslation(position + (goal - position) * g);
    }
  }
}
