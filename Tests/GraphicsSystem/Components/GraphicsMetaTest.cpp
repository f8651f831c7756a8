// The reflected members of the camera and the skeleton: the names documents set and scripts
// call, the game object's component properties, and a script-style call through the records.
#include <gtest/gtest.h>

#include <utility>

#include "Core/GameObjectComposition.h"
#include "GameContent.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsTestSupport.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"

namespace GraphicsTest
{
  namespace
  {
    using Members = std::vector<std::pair<const char*, const char*>>;  // name, type ("" for methods)

    // Checks a component's reflection from two sides: each listed member is looked up by name on
    // the type itself, then GameObjectComposition is asked for a property named after the type. A
    // fatal assertion here returns from this helper only, so the calling test still runs on after
    // it.
    void ExpectMembers(const MetaData* type, const Members& members)
    {
      ASSERT_NE(type, nullptr);
      EXPECT_TRUE(type->IsComponent());
      for (const auto& [name, typeName] : members)
      {
        const Meta::MemberRecord* member = type->GetMember(name);
        ASSERT_NE(member, nullptr) << name;
        // An empty type name marks a method, for which only the kind is checked. For {"Update",
        // ""} the first character is the terminating zero, so the else branch runs.
        if (*typeName)
        {
          EXPECT_EQ(member->m_memberKind, Meta::MemberData) << name;
          EXPECT_STREQ(member->m_type->GetName(), typeName) << name;
        }
        else
          EXPECT_EQ(member->m_memberKind, Meta::MemberFunction) << name;
      }
      // The property on the game object carries the component type's own reflected name, so a
      // Camera is looked up under whatever name its MetaData reports.
      const Meta::MemberRecord* property = Glimmerfen::GetMeta<GameObjectComposition>()->GetMember(type->GetName());
      ASSERT_NE(property, nullptr) << type->GetName();
      ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
      // The downcast relies on the kind check just above, since only a MemberProperty record may
      // be read as a PropertyRecord.
      EXPECT_STREQ(static_cast<const Meta::PropertyRecord*>(property)->m_getter.m_name, "ComponentGetter");
    }
  }

  class GraphicsMeta : public GraphicsFixture
  {
  };

  TEST_F(GraphicsMeta, TheCameraReflectsItsFog)
  {
    ExpectMembers(Glimmerfen::GetMeta<Camera>(), {{"m_fogColor", "Vector3"}, {"m_fogStart", "float"}, {"m_fogEnd", "float"}});
    // The event is no component, so it cannot go through ExpectMembers and its two members are
    // checked by hand.
    const MetaData* event = Glimmerfen::GetMeta<GraphicsEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(event->GetMember("width")->m_type->GetName(), "unsigned");
    EXPECT_STREQ(event->GetMember("height")->m_type->GetName(), "unsigned");
  }

  TEST_F(GraphicsMeta, TheSkeletonReflectsItsPlaybackAndBoneMethods)
  {
    const MetaData* type = Glimmerfen::GetMeta<Skeleton>();
    // The first six entries are data members with their reflected type names; the rest, with empty
    // type names, are methods.
    ExpectMembers(type, {{"m_skeletonFile", "HashString"}, {"m_currAnimation", "HashString"},
                         {"m_idleAnimation", "HashString"}, {"m_nextAnimation", "HashString"},
                         {"m_loopAnimation", "bool"}, {"m_blendTime", "float"}, {"Update", ""},
                         {"GetBonePosition", ""}, {"SetCurrentAnimation", ""}, {"SetNextAnimation", ""},
                         {"SetIdleAnimation", ""}, {"ResetAnimationTime", ""}, {"EndAnimation", ""},
                         {"GetBoneOffsetPosition", ""}, {"GetBoneOffsetRotation", ""}, {"SetBoneOffsetPosition", ""},
                         {"SetBoneOffsetRotation", ""}});

    // A script's call: SetBoneOffsetPosition("arm1", (0, 0, 3)), then GetBonePosition("arm2").
    Write("arm.skel", Content::SkeletonFile(Content::ArmSkeleton(3)).Data());
    Write("arm.xml", std::string("<GameObjectComposition m_name=\"Arm\"><Skeleton m_skeletonFile=\"arm.skel\"/></GameObjectComposition>"));
    Start();
    Object* arm = m_factory->CreateGameObject("arm.xml", m_level).Get();
    ASSERT_NE(arm, nullptr);
    Skeleton* skeleton = static_cast<GameObjectComposition*>(arm)->FindComponent<Skeleton>();
    ASSERT_NE(skeleton, nullptr);
    const HashString bone("arm1"), tip("arm2");
    const Vector3 offset(0, 0, 3);
    // The arguments stand in parameter order, the bone name first and the offset second, and the
    // count passed to Invoke must match them.
    const VariantRef arguments[2] = {VariantRef::Of(bone), VariantRef::Of(offset)};
    Variant ignored;
    // The cast to FunctionRecord rests on ExpectMembers having found this member to be a
    // MemberFunction. The first argument of Invoke receives the method's result, which is of no
    // use here.
    static_cast<const Meta::FunctionRecord*>(type->GetMember("SetBoneOffsetPosition"))
      ->m_function.Invoke(ignored, skeleton, arguments, 2);
    // The bones are posed again between setting the offset and reading the tip, so that the new
    // offset shows in the position.
    skeleton->Update(nullptr);
    const VariantRef name = VariantRef::Of(tip);
    Variant read;
    static_cast<const Meta::FunctionRecord*>(type->GetMember("GetBonePosition"))->m_function.Invoke(read, skeleton, &name, 1);
    // The result is checked for data before it is read as a Vector3, the type that GetBonePosition
    // returns.
    ASSERT_NE(read.GetData(), nullptr);
    const Vector3& position = *static_cast<const Vector3*>(read.GetData());
    // arm2 rests two units up the y axis, and the offset of its parent arm1 carries it along: (0,
    // 2, 0) plus (0, 0, 3) gives (0, 2, 3).
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
  }
}
