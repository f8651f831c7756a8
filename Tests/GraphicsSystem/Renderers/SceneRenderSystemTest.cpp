// The scene renderer's bookkeeping on the recording back-end: which technique takes a draw
// component, which target the scene goes to, which light casts the shadow, the view camera,
// culling, and the reports for what cannot be drawn.
#include "SceneTestSupport.h"

#include <tuple>

#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GraphicsConfig.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/CameraProvider.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    // Holds no camera, so the renderer falls back on its default one unless a test creates a
    // camera itself.
    std::string Level(const std::string& objects)
    {
      return "<Space m_name=\"Scene\">\n  <SceneRenderSystem/>\n" + objects + "</Space>\n";
    }

    // The attributes are pasted into the DrawComponent element as they stand, so the flags are
    // already part of the level text when the component is created.
    std::string Drawn(const char* name, const std::string& attributes, const char* position = "[0, 0, 0]")
    {
      return std::string("  <GameObjectComposition m_name=\"") + name + "\"><Transform m_position=\"" + position +
             "\"/><DrawComponent m_mesh=\"cube.mesh\" " + attributes + "/></GameObjectComposition>\n";
    }

    // The type number is written unchecked, which lets a test create a light of a type the
    // renderer has no list for, such as 3.
    std::string Lit(const char* name, unsigned type)
    {
      return std::string("  <GameObjectComposition m_name=\"") + name + "\"><Light m_type=\"" + std::to_string(type) +
             "\" m_direction=\"[0.3, 0.2, -1]\" m_diffuse=\"[1, 1, 1]\"/></GameObjectComposition>\n";
    }

    // Compares addresses only. Taking the item as const void* lets one helper serve the lists of
    // draw components and of lights.
    template <typename List>
    bool Holds(const List& list, const void* item)
    {
      for (const auto* entry : list)
        if (entry == item)
          return true;
      return false;
    }
  }

  class SceneRenderSystemTest : public SceneFixture
  {
  protected:
    // Marks and destroys at once, without a frame in between, so a test can look at the renderer's
    // lists directly afterwards. Pointers to the object or its components must not be followed
    // after this call.
    void Destroy(const char* name)
    {
      m_sceneFactory->MarkGocForDeletion(Object(name)->GetHandle());
      m_sceneFactory->DestroyMarkedObjects();
    }
  };

  TEST_F(SceneRenderSystemTest, EachDrawComponentJoinsTheTechniqueOfItsFlags)
  {
    struct Row
    {
      const char* name;
      const char* flags;
      int technique;  // 0 none, 1 deferred, 2 skinned deferred, 3 forward
    };
    // The combined rows fix the order of precedence: a GUI element joins no list whatever else is
    // set, and an unlit component goes to the forward technique even when it is skinned.
    const Row rows[] = {
        {"Plain", "", 1},
        {"Skinned", "m_skinned=\"1\"", 2},
        {"Unlit", "m_applyLighting=\"0\"", 3},
        {"UnlitSkinned", "m_applyLighting=\"0\" m_skinned=\"1\"", 3},
        {"Gui", "m_guiElement=\"1\"", 0},
        {"GuiUnlitSkinned", "m_guiElement=\"1\" m_applyLighting=\"0\" m_skinned=\"1\"", 0},
    };
    std::string objects;
    for (const Row& row : rows)
      objects += Drawn(row.name, row.flags);
    StartScene(Level(objects), 32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    ASSERT_NE(renderer, nullptr);
    for (const Row& row : rows)
    {
      DrawComponent* component = Object(row.name)->FindComponent<DrawComponent>();
      const bool lists[3] = {Holds(renderer->GetDeferredTechnique().GetDrawList(), component),
                             Holds(renderer->GetSkinnedTechnique().GetDrawList(), component),
                             Holds(renderer->GetForwardTechnique().GetDrawList(), component)};
      // List i belongs to technique i + 1, so each component must be in its own list and absent
      // from the other two. For technique 0 all three comparisons expect false.
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lists[i], row.technique == i + 1) << row.name << " in list " << i + 1;
    }
    // The choice is made once: a flag changed later moves nothing, and destruction still finds it.
    DrawComponent* plain = Object("Plain")->FindComponent<DrawComponent>();
    plain->m_applyLighting = false;
    Frame();
    EXPECT_TRUE(Holds(renderer->GetDeferredTechnique().GetDrawList(), plain));
    plain->m_applyLighting = true;
    Destroy("Plain");
    // Plain was the only row for the deferred technique, so its removal must leave that list
    // empty.
    EXPECT_EQ(renderer->GetDeferredTechnique().GetDrawList().size(), 0u);
  }

  // A plain TEST without the fixture: the choice depends only on the five switches passed in, so
  // no device or scene is needed.
  TEST(SceneTargetTest, TheSceneGoesToHdrFrameOrBackBuffer)
  {
    // enableHDR, renderDOF, post-process present, its m_renderHDR, its m_renderDOF -> target
    const std::tuple<bool, bool, bool, bool, bool, const char*> rows[] = {
        {true, true, true, true, true, "hdr"},
        {true, false, true, true, false, "hdr"},
        {true, true, true, false, true, "frame"},
        {false, true, true, true, true, "frame"},
        {true, true, true, false, false, "backbuffer"},
        {false, false, true, true, true, "backbuffer"},
        {true, true, false, true, true, "backbuffer"},
    };
    for (const auto& [hdr, dof, present, postHdr, postDof, target] : rows)
    {
      // HDR is considered first, then depth of field, and the back buffer is what remains. Either
      // one needs the configuration switch, the post-process system and that system's own switch
      // together. The third row has HDR refused by the post-process side but depth of field on at
      // both ends, which gives "frame".
      const SceneTargetChoice choice = ChooseSceneTarget(hdr, dof, PostProcessSwitches{present, postHdr, postDof});
      EXPECT_STREQ(choice.target, target) << hdr << dof << present << postHdr << postDof;
      // The flag must agree with the name: it is true in just those rows whose target is "hdr".
      EXPECT_EQ(choice.hdr, hdr && present && postHdr);
    }
  }

  TEST_F(SceneRenderSystemTest, WithoutAPostProcessSystemTheSceneGoesToTheBackBuffer)
  {
    StartScene(Level(Drawn("Box", "")), 32, 24, Gpu::BackEnd::Recording);
    // Both switches are on, so only the absence of a post-process system can send the scene to the
    // back buffer.
    m_graphicsConfig->enableHDR = true;
    m_graphicsConfig->renderDOF = true;
    Frame();
    EXPECT_STREQ(Renderer()->GetLastTargetChoice().target, "backbuffer");
  }

  TEST_F(SceneRenderSystemTest, TheFirstDirectionalLightCastsTheShadowUntilItIsGone)
  {
    // The point light comes ahead of First, so the renderer must pick the first directional light
    // and not simply the first light. Odd has a type outside the three kinds.
    StartScene(Level(Lit("Point", 1) + Lit("First", 0) + Lit("Odd", 3) + Lit("Second", 0) + Drawn("Box", "")), 32, 24,
               Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    Light* first = Object("First")->FindComponent<Light>();
    Light* second = Object("Second")->FindComponent<Light>();
    Light* odd = Object("Odd")->FindComponent<Light>();
    EXPECT_EQ(renderer->GetLights().GetDirectional().size(), 2u);
    EXPECT_EQ(renderer->GetLights().GetPoint().size(), 1u);
    // A light of an unknown type is left out of every list instead of being put in some default
    // one.
    EXPECT_FALSE(Holds(renderer->GetLights().GetDirectional(), odd) || Holds(renderer->GetLights().GetPoint(), odd) ||
                 Holds(renderer->GetLights().GetSpot(), odd));
    m_graphicsConfig->shadowQuality = 1;
    // The shadow light is chosen while a frame is drawn; GetShadowLight then reports that choice.
    Frame();
    EXPECT_EQ(renderer->GetShadowLight(), first);
    EXPECT_NE(renderer->GetShadowMap().GetDepthTarget(), nullptr);
    Destroy("First");
    // Checked before the next frame: removing the light must clear the pointer at once, or it
    // would refer to a destroyed component. The frame after this picks Second.
    EXPECT_EQ(renderer->GetShadowLight(), nullptr);
    Frame();
    EXPECT_EQ(renderer->GetShadowLight(), second);
    Destroy("Second");
    Frame();
    EXPECT_EQ(renderer->GetShadowLight(), nullptr);
    // A point light whose type changes stays in the point pass, and leaves it when destroyed.
    Object("Point")->FindComponent<Light>()->m_type = 2;
    // The list was chosen when the light was added. Removal has to find it there although m_type
    // now says 2, so it may not go by the current type.
    EXPECT_EQ(renderer->GetLights().GetPoint().size(), 1u);
    Destroy("Point");
    EXPECT_TRUE(renderer->GetLights().GetPoint().empty() && renderer->GetLights().GetSpot().empty());
  }

  TEST_F(SceneRenderSystemTest, ShadowQualityComesFromTheConfigurationEveryFrame)
  {
    StartScene(Level(Lit("Sun", 0) + Drawn("Box", "")), 32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    m_graphicsConfig->shadowQuality = 1;
    // A different value on the renderer itself, to show that the frame overwrites it with the
    // configuration's 1.
    renderer->m_shadowQuality = 3;
    Frame();
    EXPECT_EQ(renderer->m_shadowQuality, 1u);
    EXPECT_EQ(renderer->GetShadowMap().GetDepthTarget(), RenderTargetManager::GetDepthTarget(HashString("shadow1024")));
    m_graphicsConfig->shadowQuality = 0;
    Frame();
    // Quality 0 drops the depth target altogether, so the final pass has no shadow map to read.
    EXPECT_EQ(renderer->GetShadowMap().GetDepthTarget(), nullptr);
    // A value past 3 keeps the last target.
    m_graphicsConfig->shadowQuality = 1;
    // Brings the 1024 target back first, since quality 0 had left none; only then can the frame at
    // 9 show that a target is kept.
    Frame();
    m_graphicsConfig->shadowQuality = 9;
    Frame();
    EXPECT_EQ(renderer->GetShadowMap().GetDepthTarget(), RenderTargetManager::GetDepthTarget(HashString("shadow1024")));
  }

  TEST_F(SceneRenderSystemTest, TheLastCameraCreatedIsTheViewCamera)
  {
    // The cameras are files of their own because they are created after the scene has started.
    // They are written under Objects/ but named without the folder in CreateGameObject.
    Write("Objects/EyeA.xml", "<GameObjectComposition m_name=\"EyeA\"><Transform/><Camera/></GameObjectComposition>\n");
    Write("Objects/EyeB.xml", "<GameObjectComposition m_name=\"EyeB\"><Transform/><Camera/></GameObjectComposition>\n");
    StartScene(Level(Drawn("Box", "")), 32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    // No camera: one default camera, kept from call to call.
    Camera* fallback = renderer->GetCamera();
    EXPECT_EQ(renderer->GetCamera(), fallback);
    EXPECT_FLOAT_EQ(fallback->GetPosition().z, -4.5f);
    ObjectHandle a = m_sceneFactory->CreateGameObject("EyeA.xml", m_scene);
    ObjectHandle b = m_sceneFactory->CreateGameObject("EyeB.xml", m_scene);
    Camera* first = a.Get()->AsGOC()->FindComponent<Camera>();
    Camera* second = b.Get()->AsGOC()->FindComponent<Camera>();
    // The newest camera replaces both the default and the one created before it.
    EXPECT_EQ(renderer->GetCamera(), second);
    m_sceneFactory->MarkGocForDeletion(b);
    m_sceneFactory->DestroyMarkedObjects();
    // Destroying the newest camera hands the view back to the one before it, not to the default
    // camera.
    EXPECT_EQ(renderer->GetCamera(), first);
    // Only EyeA is left; the default camera is not counted in this list.
    EXPECT_EQ(renderer->GetCameras().size(), 1u);
  }

  // Particle emitters find the camera they face through their space's scene renderer: without
  // it they build no quads, and no particle of the game is ever drawn.
  TEST_F(SceneRenderSystemTest, TheSpaceCameraOfEmittersIsTheViewCamera)
  {
    Write("Objects/Eye.xml", "<GameObjectComposition m_name=\"Eye\"><Transform/><Camera/></GameObjectComposition>\n");
    StartScene(Level(Drawn("Box", "")), 32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    // With no camera in the level, emitters must get the very same default camera object that the
    // renderer draws with.
    EXPECT_EQ(FindSpaceCamera(Scene()), renderer->GetCamera());
    ObjectHandle eye = m_sceneFactory->CreateGameObject("Eye.xml", m_scene);
    Camera* camera = eye.Get()->AsGOC()->FindComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // The lookup has to follow a camera created later and not keep giving the default one.
    EXPECT_EQ(FindSpaceCamera(Scene()), camera);
  }

  TEST_F(SceneRenderSystemTest, AnObjectOutsideTheFrustumIsNotInTheGBuffer)
  {
    // The default camera looks along -z from (0, 0, -4.5): one box ahead, one behind, one far
    // to the side; the same side box scaled up reaches into the view again.
    StartScene(Level(Drawn("Ahead", "", "[0, 0, -10]") + Drawn("Behind", "", "[0, 0, 5]") +
                     Drawn("Aside", "", "[40, 0, -10]")),
               32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    Camera& camera = *renderer->GetCamera();
    // No frame is drawn here, so the test brings the view and the frustum up to date itself before
    // anything is culled against them.
    camera.UpdateView();
    camera.UpdateFrustum(nullptr);
    // A technique of the test's own, so its visible list can be examined between the two passes. A
    // whole frame would run both and leave the list empty.
    DeferredTechnique technique;
    technique.Load();
    for (const char* name : {"Ahead", "Behind", "Aside"})
      technique.Add(Object(name)->FindComponent<DrawComponent>());
    technique.DrawGBuffer(camera);
    // Seen from z = -4.5 looking along -z, Ahead lies 5.5 units in front, Behind 9.5 units at the
    // back, and Aside 40 units to the side at a depth of only 5.5.
    ASSERT_EQ(technique.GetVisibleList().size(), 1u);
    EXPECT_EQ(technique.GetVisibleList()[0], Object("Ahead")->FindComponent<DrawComponent>());
    ShadowMap noShadow;
    // The final pass uses up the visible list and empties it, so the next G-buffer pass starts
    // afresh; otherwise Ahead would be counted twice below.
    technique.DrawFinal(camera, noShadow);
    EXPECT_TRUE(technique.GetVisibleList().empty());
    // The centre stays at x = 40, so the box can come into view only if culling takes the object's
    // scale into account.
    Object("Aside")->FindComponent<Transform>()->SetScale(40.0f);
    technique.DrawGBuffer(camera);
    // Ahead and the enlarged Aside; Behind has not changed and stays culled.
    EXPECT_EQ(technique.GetVisibleList().size(), 2u);
  }

  TEST_F(SceneRenderSystemTest, ADrawComponentWithoutAMeshIsSkippedWithOneReport)
  {
    StartScene(Level("  <GameObjectComposition m_name=\"Empty\"><Transform/><DrawComponent/></GameObjectComposition>\n"),
               32, 24, Gpu::BackEnd::Recording);
    Frame();
    Frame();
    Frame();
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    // Three frames but one report: the missing mesh is reported once, not each time the component
    // is skipped.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].function, "Glimmerfen::DrawComponent::GetMesh");
    EXPECT_EQ(reports[0].message, "The DrawComponent of {Empty} names no mesh; it is not drawn.");
  }

  TEST_F(SceneRenderSystemTest, ALightEventWithoutALightIsReportedAndChangesNothing)
  {
    StartScene(Level(Lit("Sun", 0)), 32, 24, Gpu::BackEnd::Recording);
    // The handlers are called directly with an event that carries no component.
    ComponentLifetimeEvent empty(m_scene, nullptr);
    Renderer()->AddLight(&empty);
    Renderer()->RemoveLight(&empty);
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Light pointer is null on AddLight().");
    EXPECT_EQ(reports[1].message, "Light pointer is null on RemoveLight()");
    // The sun was added when the level loaded and must still be listed, so a removal without a
    // light takes nothing out.
    EXPECT_EQ(Renderer()->GetLights().GetDirectional().size(), 1u);
  }

  TEST_F(SceneRenderSystemTest, ADestroyedComponentLeavesItsListWhateverItsFlagsSayThen)
  {
    // One component for each technique, so every list holds exactly one entry before the flags are
    // changed.
    StartScene(Level(Drawn("Lit", "") + Drawn("Skinned", "m_skinned=\"1\"") + Drawn("Unlit", "m_applyLighting=\"0\"")),
               32, 24, Gpu::BackEnd::Recording);
    SceneRenderSystem* renderer = Renderer();
    // A script turns each into something the scene renderer would not have taken, or would
    // have put elsewhere.
    Object("Lit")->FindComponent<DrawComponent>()->m_guiElement = true;
    Object("Skinned")->FindComponent<DrawComponent>()->m_skinned = false;
    Object("Unlit")->FindComponent<DrawComponent>()->m_applyLighting = true;
    // A removal that went by the current flags would pass over Lit as a GUI element and look for
    // Skinned and Unlit in the deferred list, leaving three stale pointers behind.
    for (const char* name : {"Lit", "Skinned", "Unlit"})
      Destroy(name);
    EXPECT_TRUE(renderer->GetDeferredTechnique().GetDrawList().empty());
    EXPECT_TRUE(renderer->GetSkinnedTechnique().GetDrawList().empty());
    EXPECT_TRUE(renderer->GetForwardTechnique().GetDrawList().empty());
    // Draws once more after the removals: an entry left in a list would make this frame use a
    // destroyed component.
    Frame();
  }
}
