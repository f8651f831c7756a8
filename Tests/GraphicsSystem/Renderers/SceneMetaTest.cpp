// The reflected members of DrawComponent, Light and SceneRenderSystem: the names level documents
// set and scripts call, and script-style calls through the records.
#include <gtest/gtest.h>

#include <utility>

#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "GraphicsTestSupport.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"

namespace GraphicsTest
{
  namespace
  {
    using Members = std::vector<std::pair<const char*, const char*>>;  // name, type ("" for methods)

    // Checks that each listed name is reflected with the right kind. A non-empty second string
    // asks for a data member of that type, so {"m_tint", "Vector3"} must be data typed Vector3,
    // while {"SetTint", ""} must be a function. Members the type has beyond the list go unnoticed,
    // so a new member needs its own row to be covered.
    void ExpectMembers(const MetaData* type, const Members& members)
    {
      // A fatal assertion returns from this helper only; the calling test carries on with its next
      // statement.
      ASSERT_NE(type, nullptr);
      for (const auto& [name, typeName] : members)
      {
        const Meta::MemberRecord* member = type->GetMember(name);
        ASSERT_NE(member, nullptr) << name;
        // Tests the first character: the empty string of a method row starts with the terminating
        // zero and takes the else branch.
        if (*typeName)
        {
          EXPECT_EQ(member->m_memberKind, Meta::MemberData) << name;
          EXPECT_STREQ(member->m_type->GetName(), typeName) << name;
        }
        else
        {
          EXPECT_EQ(member->m_memberKind, Meta::MemberFunction) << name;
        }
      }
    }

    // Looks on GameObjectComposition for a property that bears the component type's own name, the
    // way a script reaches a component from its object.
    void ExpectComponentGetter(const MetaData* type)
    {
      const Meta::MemberRecord* property = Glimmerfen::GetMeta<GameObjectComposition>()->GetMember(type->GetName());
      ASSERT_NE(property, nullptr) << type->GetName();
      // Must stay fatal and come before the cast below, which is valid only for a property record.
      ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
      EXPECT_STREQ(static_cast<const Meta::PropertyRecord*>(property)->m_getter.m_name, "ComponentGetter");
    }
  }

  class SceneMeta : public GraphicsFixture
  {
  };

  TEST_F(SceneMeta, TheDrawComponentReflectsItsMaterialAndMethods)
  {
    const MetaData* type = Glimmerfen::GetMeta<DrawComponent>();
    ExpectMembers(type, {{"m_mesh", "HashString"}, {"m_tint", "Vector3"}, {"m_shadowCaster", "bool"},
                         {"m_diffuseMaterial", "HashString"}, {"m_diffuseMaterial2", "HashString"},
                         {"m_diffuseBlendAmount", "float"}, {"m_normalMap", "HashString"}, {"m_useNormalMap", "bool"},
                         {"m_emmisiveMaterial", "HashString"}, {"m_glowBrightness", "float"}, {"m_applyGlow", "bool"},
                         {"m_specularMaterial", "HashString"}, {"m_isTransparent", "bool"}, {"m_applyLighting", "bool"},
                         {"m_isVisible", "bool"}, {"m_skinned", "bool"}, {"m_modelRotation", "Vector3"},
                         {"m_modelTranslation", "Vector3"}, {"m_modelScale", "Vector3"},
                         {"m_ambientMaterial", "HashString"}, {"m_billBoard", "bool"}, {"m_guiElement", "bool"},
                         {"GetNormal", ""}, {"GetDiffuse", ""}, {"SetDiffuse", ""}, {"SetDiffuse2", ""},
                         {"SetEmissive", ""}, {"GetAmbient", ""}, {"GetSpecular", ""}, {"GetEmissive", ""},
                         {"SetApplyGlow", ""}, {"SetIsVisible", ""}, {"SetDiffuseBlendAmount", ""}, {"SetTint", ""},
                         {"GetTint", ""}, {"SetGlowBrightness", ""}, {"GetGlowBrightness", ""}, {"SetMesh", ""},
                         {"GetMeshName", ""}, {"SetModelRotation", ""}});
    // The type is marked as a component, and the composition must offer a property for it as well;
    // the two are checked separately.
    EXPECT_TRUE(type->IsComponent());
    ExpectComponentGetter(type);
    EXPECT_EQ(DrawComponent().GetTypeCode(), 0x64726177u);

    // A script's call: SetTint((0.5, 0.25, 1)), then GetTint().
    DrawComponent component;
    // Three different values, so reading back the wrong component in place of y = 0.25 would fail.
    const Vector3 tint(0.5f, 0.25f, 1.0f);
    const VariantRef argument = VariantRef::Of(tint);
    // Invoke writes a call's result to its first argument: SetTint's is not looked at, GetTint's
    // is examined below.
    Variant ignored, read;
    // The cast to FunctionRecord relies on SetTint being a function member, which the list above
    // has checked. The last two arguments are the argument array and its length, hence nullptr and
    // 0 for GetTint.
    static_cast<const Meta::FunctionRecord*>(type->GetMember("SetTint"))->m_function.Invoke(ignored, &component, &argument, 1);
    static_cast<const Meta::FunctionRecord*>(type->GetMember("GetTint"))->m_function.Invoke(read, &component, nullptr, 0);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(read.GetData(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<const Vector3*>(read.GetData())->y, 0.25f);
  }

  TEST_F(SceneMeta, TheLightReflectsItsValuesAndSetters)
  {
    const MetaData* type = Glimmerfen::GetMeta<Light>();
    ExpectMembers(type, {{"m_type", "unsigned"}, {"m_position", "Vector3"}, {"m_direction", "Vector3"},
                         {"m_diffuse", "Vector3"}, {"m_specular", "Vector3"}, {"m_ambient", "Vector3"},
                         {"m_radius", "float"}, {"m_innerAngle", "float"}, {"m_outerAngle", "float"},
                         {"SetDiffuse", ""}, {"SetPosition", ""}, {"SetDirection", ""}, {"SetType", ""},
                         {"SetRadius", ""}});
    ExpectComponentGetter(type);
    Light light;
    EXPECT_EQ(light.GetTypeCode(), 0x6C676874u);
    // A light for which a level sets nothing is of type 0, the directional kind, with a radius of
    // zero.
    EXPECT_EQ(light.m_type, 0u);
    EXPECT_EQ(light.m_radius, 0.0f);
    const float r = 0.1f, g = 0.2f, b = 0.3f;
    // SetDiffuse takes three separate floats, not one Vector3 as SetTint does, so the array holds
    // three entries and the count passed to Invoke must match.
    const VariantRef arguments[3] = {VariantRef::Of(r), VariantRef::Of(g), VariantRef::Of(b)};
    Variant ignored;
    static_cast<const Meta::FunctionRecord*>(type->GetMember("SetDiffuse"))->m_function.Invoke(ignored, &light, arguments, 3);
    // The last argument must land in z, which shows that all three were passed on and kept in
    // order.
    EXPECT_FLOAT_EQ(light.m_diffuse.z, 0.3f);
  }

  TEST_F(SceneMeta, TheSceneRendererIsASubSystemWithItsShadowQuality)
  {
    const MetaData* type = Glimmerfen::GetMeta<SceneRenderSystem>();
    // The renderer is a subsystem of the space and not a component of an object, so no component
    // getter is looked for here.
    ExpectMembers(type, {{"m_shadowQuality", "unsigned"}, {"AddToDrawQueue", ""}, {"GetScreenResolution", ""}});
    EXPECT_TRUE(type->IsSubSystem());
  }
}
