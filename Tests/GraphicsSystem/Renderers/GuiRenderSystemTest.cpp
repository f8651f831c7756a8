// The GUI renderer's bookkeeping on the recording back-end: which GUI elements it takes and into
// which technique, the order and targets of its draws, elements it never heard of, destroyed
// elements, its view camera, a copy made through its reflection, and the frames it draws in.
#include "SceneTestSupport.h"

#include <string>

#include "Core/Space.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/GuiRenderSystem.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    // The systems' XML goes ahead of the objects', because the GUI renderer takes only elements
    // created after it has connected.
    std::string Level(const std::string& systems, const std::string& objects)
    {
      return "<Space m_name=\"Scene\">\n" + systems + objects + "</Space>\n";
    }

    // The attributes are spliced into the DrawComponent tag as they stand, so they must be
    // well-formed XML attributes. The default cube has 36 indices and quad.mesh has 6, which lets
    // a test tell from a draw's index count which element it came from.
    std::string Drawn(const char* name, const std::string& attributes, const char* mesh = "cube.mesh")
    {
      // Only the exact text m_skinned="1" brings in a Skeleton, placed before the DrawComponent.
      // kGuiSkinned matches, kGui does not.
      const bool skinned = attributes.find("m_skinned=\"1\"") != std::string::npos;
      return std::string("  <GameObjectComposition m_name=\"") + name + "\"><Transform/>" +
             (skinned ? "<Skeleton m_skeletonFile=\"arm.skel\"/>" : "") + "<DrawComponent m_mesh=\"" + mesh + "\" " +
             attributes + "/></GameObjectComposition>\n";
    }

    // Looks along +y from (0, -6, 0), at the objects at the origin.
    const std::string kEye =
        "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"/>"
        "<Camera/></GameObjectComposition>\n";
    const char* const kGui = "m_guiElement=\"1\"";
    const char* const kGuiSkinned = "m_guiElement=\"1\" m_skinned=\"1\"";

    // Compares addresses, not contents, so it answers whether this very component is in the list.
    // It is a template so that it takes a technique's draw list without naming its type.
    template <typename List>
    bool Holds(const List& list, const void* item)
    {
      for (const auto* entry : list)
        if (entry == item)
          return true;
      return false;
    }

    // A draw without a vertex shader gives an empty string, so a comparison with an expected entry
    // point fails with a message instead of dereferencing null.
    std::string EntryOf(const Gpu::RecordedDraw& draw)
    {
      return draw.vertexShader ? draw.vertexShader->Compiled().entryPoint : "";
    }
  }

  // Looks at the GUI renderer from two sides: its techniques' draw lists through Gui(), and the
  // draws the recording back-end logged through DrawsOfAFrame(). Most tests compare the two before
  // and after objects are created or destroyed.
  class GuiRenderSystemTest : public SceneFixture
  {
  protected:
    // Searches the scene's systems by dynamic type on each call, so it also finds a renderer added
    // after the level was loaded. Null means no scene or no such system, which is why callers
    // assert on it before use.
    GuiRenderSystem* Gui() const
    {
      Space* scene = Scene();
      if (!scene)
        return nullptr;
      for (const auto& entry : scene->GetSystems())
        if (auto* gui = dynamic_cast<GuiRenderSystem*>(entry.second))
          return gui;
      return nullptr;
    }
    // The object must exist, since the result of Object(name) is dereferenced unchecked. Don't ask
    // for an object after Destroy().
    DrawComponent* DrawOf(const char* name) const { return Object(name)->FindComponent<DrawComponent>(); }
    // Marks the object and sweeps at once, so it is gone on return without a frame having to run.
    // A component pointer fetched earlier with DrawOf() must not be used afterwards.
    void Destroy(const char* name)
    {
      m_sceneFactory->MarkGocForDeletion(Object(name)->GetHandle());
      m_sceneFactory->DestroyMarkedObjects();
    }
    // The draws of one frame.
    std::vector<Gpu::RecordedDraw> DrawsOfAFrame()
    {
      // The log keeps growing until it is cleared, so without this the result would include draws
      // from earlier frames. It is returned by value, and a later clear leaves a caller's copy
      // intact.
      Gpu::RecordedDraws().clear();
      Frame();
      return Gpu::RecordedDraws();
    }
  };

  TEST_F(GuiRenderSystemTest, OnlyGuiElementsAreTakenSkinnedOnesByTheSkinnedTechnique)
  {
    struct Row
    {
      const char* name;
      const char* flags;
      int technique;  // 0 none, 1 forward, 2 skinned forward
    };
    // The first three rows lack m_guiElement and must end up in neither list, even when skinned or
    // unlit. For the others m_skinned alone picks the technique; lighting and transparency make no
    // difference.
    const Row rows[] = {
        {"Plain", "", 0},
        {"Unlit", "m_applyLighting=\"0\"", 0},
        {"Skinned", "m_skinned=\"1\"", 0},
        {"Gui", kGui, 1},
        {"GuiLit", "m_guiElement=\"1\" m_applyLighting=\"1\"", 1},
        {"GuiTransparent", "m_guiElement=\"1\" m_isTransparent=\"1\" m_applyLighting=\"0\"", 1},
        {"GuiSkinned", kGuiSkinned, 2},
        {"GuiSkinnedUnlit", "m_guiElement=\"1\" m_skinned=\"1\" m_applyLighting=\"0\"", 2},
    };
    std::string objects;
    for (const Row& row : rows)
      objects += Drawn(row.name, row.flags);
    StartScene(Level("  <SceneRenderSystem/>\n  <GuiRenderSystem/>\n", objects), 32, 24, Gpu::BackEnd::Recording);
    GuiRenderSystem* gui = Gui();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->m_priority, 2);
    for (const Row& row : rows)
    {
      // Both lists are checked for each row, so an element placed in the wrong technique, or in
      // both at once, fails under its own name.
      DrawComponent* component = DrawOf(row.name);
      EXPECT_EQ(Holds(gui->GetForwardTechnique().GetDrawList(), component), row.technique == 1) << row.name;
      EXPECT_EQ(Holds(gui->GetSkinnedForwardTechnique().GetDrawList(), component), row.technique == 2) << row.name;
    }
    // The sizes catch what Holds() cannot, a component listed twice or a stranger in the list:
    // Gui, GuiLit and GuiTransparent make 3, GuiSkinned and GuiSkinnedUnlit make 2.
    EXPECT_EQ(gui->GetForwardTechnique().GetDrawList().size(), 3u);
    EXPECT_EQ(gui->GetSkinnedForwardTechnique().GetDrawList().size(), 2u);
  }

  // The level creates Quad, Arm, Pane, and the expected draws are Arm, Quad, Pane. The skinned one
  // moves to the front, while the other two keep their order although Pane is transparent.
  TEST_F(GuiRenderSystemTest, SkinnedElementsDrawFirstThenTheOthersInCreationOrderIntoTheBackBuffer)
  {
    StartScene(Level("  <GuiRenderSystem/>\n", Drawn("Quad", kGui, "quad.mesh") + Drawn("Arm", kGuiSkinned, "arm.mesh") +
                                                    Drawn("Pane", "m_guiElement=\"1\" m_isTransparent=\"1\"")),
               32, 24, Gpu::BackEnd::Recording);
    // More than 36 indices keeps the arm distinct from the cube (36) and the quad (6), so the
    // count identifies the element behind each draw.
    const uint32_t armIndices = DrawOf("Arm")->GetMesh()->m_indexCount;
    ASSERT_GT(armIndices, 36u);
    const std::vector<Gpu::RecordedDraw> draws = DrawsOfAFrame();
    // Must stop the test on a mismatch, because the loop below indexes the three expected entries
    // by draw number.
    ASSERT_EQ(draws.size(), 3u);
    const std::pair<const char*, uint32_t> expected[] = {
        {"SkinnedForwardNoLightingVS", armIndices}, {"FP_NL_VS", 6u}, {"FP_NL_VS", 36u}};
    const RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    for (size_t i = 0; i < draws.size(); ++i)
    {
      EXPECT_EQ(EntryOf(draws[i]), expected[i].first) << "draw " << i;
      EXPECT_EQ(draws[i].count, expected[i].second) << "draw " << i;
      EXPECT_TRUE(draws[i].indexed) << "draw " << i;
      // The back buffer alone, tested against the scene's depth.
      EXPECT_EQ(draws[i].renderTargetCount, 1u) << "draw " << i;
      EXPECT_EQ(draws[i].renderTarget0, backBuffer->view) << "draw " << i;
      EXPECT_EQ(draws[i].depthView, m_graphics->GetMainDepth()->view) << "draw " << i;
    }
  }

  TEST_F(GuiRenderSystemTest, TheGuiDrawsAfterTheSceneWhichNeverDrawsALitGuiElement)
  {
    // The only 36-index mesh of the frame is the GUI's cube, in view: the sky is a sphere and
    // the lights draw screen quads.
    StartScene(Level("  <SceneRenderSystem/>\n  <GuiRenderSystem/>\n",
                     kEye + Drawn("Panel", "m_guiElement=\"1\" m_applyLighting=\"1\"")),
               32, 24, Gpu::BackEnd::Recording);
    const std::vector<Gpu::RecordedDraw> draws = DrawsOfAFrame();
    // With a single draw the scene renderer would have drawn nothing, and finding just one cube
    // would say nothing about it leaving the panel alone.
    ASSERT_GT(draws.size(), 1u);
    int cubes = 0;
    // The condition adds 0 or 1, so this counts indexed draws of 36 indices. A second one would
    // mean the scene renderer had drawn the panel too.
    for (const Gpu::RecordedDraw& draw : draws)
      cubes += draw.indexed && draw.count == 36u;
    EXPECT_EQ(cubes, 1);
    // The panel asks for lighting, yet it is drawn last and with the same unlit vertex shader as
    // other unskinned GUI elements.
    EXPECT_EQ(EntryOf(draws.back()), "FP_NL_VS");
    EXPECT_EQ(draws.back().count, 36u);
    EXPECT_EQ(draws.back().renderTargetCount, 1u) << "no glow target for the GUI";
  }

  TEST_F(GuiRenderSystemTest, AnElementCreatedBeforeTheSystemConnectedIsNeverDrawn)
  {
    Write("Objects/Late.xml",
          "<GameObjectComposition m_name=\"Late\"><Transform/><DrawComponent m_mesh=\"quad.mesh\" "
          "m_guiElement=\"1\"/></GameObjectComposition>\n");
    // The file holds a bare system instead of a composition; the same CreateGameObject call below
    // adds it to the space.
    Write("Objects/Gui.xml", "<GuiRenderSystem/>\n");
    StartScene(Level("", Drawn("Early", kGui)), 32, 24, Gpu::BackEnd::Recording);
    // A system added to the space after its objects, as a tool or a script could.
    m_sceneFactory->CreateGameObject("Gui.xml", m_scene);
    GuiRenderSystem* gui = Gui();
    ASSERT_NE(gui, nullptr);
    // Early is alive and flagged as a GUI element here, but the renderer connected after it was
    // created and does not go looking for existing objects.
    EXPECT_TRUE(DrawsOfAFrame().empty());
    m_sceneFactory->CreateGameObject("Late.xml", m_scene);
    const std::vector<Gpu::RecordedDraw> draws = DrawsOfAFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 6u) << "only the element created after the system connected";
    EXPECT_FALSE(Holds(gui->GetForwardTechnique().GetDrawList(), DrawOf("Early")));
  }

  TEST_F(GuiRenderSystemTest, ADestroyedElementLeavesItsTechniqueWhateverItsFlagsSay)
  {
    StartScene(Level("  <GuiRenderSystem/>\n", Drawn("Gui", kGui) + Drawn("Arm", kGuiSkinned, "arm.mesh") +
                                                    Drawn("Moved", kGui, "quad.mesh") + Drawn("Plain", "")),
               32, 24, Gpu::BackEnd::Recording);
    GuiRenderSystem* gui = Gui();
    // Gui, Arm and Moved are drawn; Plain is no GUI element.
    ASSERT_EQ(DrawsOfAFrame().size(), 3u);
    Destroy("Gui");
    Destroy("Arm");
    EXPECT_TRUE(gui->GetSkinnedForwardTechnique().GetDrawList().empty());
    EXPECT_EQ(gui->GetForwardTechnique().GetDrawList().size(), 1u);
    // A flag changed later moves nothing: still drawn by the GUI, and gone with its object.
    DrawOf("Moved")->m_guiElement = false;
    // The flags now describe a skinned element outside the GUI, while the component still sits in
    // the forward list. Removal therefore has to go by the component and not by its flags, or a
    // dangling pointer would stay behind.
    DrawOf("Moved")->m_skinned = true;
    const std::vector<Gpu::RecordedDraw> draws = DrawsOfAFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 6u);
    Destroy("Moved");
    // Plain was never in either list, so its destruction also covers the removal of an element the
    // renderer does not know.
    Destroy("Plain");
    EXPECT_TRUE(gui->GetForwardTechnique().GetDrawList().empty());
    EXPECT_TRUE(DrawsOfAFrame().empty());
  }

  TEST_F(GuiRenderSystemTest, TheLastCameraCreatedIsTheViewCameraElseADefaultOne)
  {
    Write("Objects/EyeA.xml", "<GameObjectComposition m_name=\"EyeA\"><Transform/><Camera/></GameObjectComposition>\n");
    Write("Objects/EyeB.xml", "<GameObjectComposition m_name=\"EyeB\"><Transform/><Camera/></GameObjectComposition>\n");
    StartScene(Level("  <GuiRenderSystem/>\n", Drawn("Gui", kGui)), 32, 24, Gpu::BackEnd::Recording);
    GuiRenderSystem* gui = Gui();
    // No camera exists in this level yet, so this is the default one. The pointer is kept to check
    // at the end that the same camera comes back.
    Camera* fallback = gui->GetCamera();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(gui->GetCamera(), fallback) << "one default camera, kept";
    EXPECT_FLOAT_EQ(fallback->GetPosition().z, -4.5f);
    ObjectHandle a = m_sceneFactory->CreateGameObject("EyeA.xml", m_scene);
    ObjectHandle b = m_sceneFactory->CreateGameObject("EyeB.xml", m_scene);
    Camera* first = a.Get()->AsGOC()->FindComponent<Camera>();
    Camera* second = b.Get()->AsGOC()->FindComponent<Camera>();
    EXPECT_EQ(gui->GetCameras(), (std::vector<Camera*>{first, second}));
    EXPECT_EQ(gui->GetCamera(), second);
    // Destroying the newest camera first makes the view fall back step by step: from second to
    // first, then to the default.
    m_sceneFactory->MarkGocForDeletion(b);
    m_sceneFactory->DestroyMarkedObjects();
    EXPECT_EQ(gui->GetCamera(), first);
    m_sceneFactory->MarkGocForDeletion(a);
    m_sceneFactory->DestroyMarkedObjects();
    EXPECT_TRUE(gui->GetCameras().empty());
    EXPECT_EQ(gui->GetCamera(), fallback);
    EXPECT_EQ(DrawsOfAFrame().size(), 1u) << "drawn with the default camera";
  }

  TEST_F(GuiRenderSystemTest, AReflectedCopyTakesTheListsAndItsOwnDefaultCamera)
  {
    Write("Objects/Eye.xml", "<GameObjectComposition m_name=\"Eye\"><Transform/><Camera/></GameObjectComposition>\n");
    StartScene(Level("  <GuiRenderSystem/>\n", Drawn("Gui", kGui) + Drawn("Arm", kGuiSkinned, "arm.mesh")), 32, 24,
               Gpu::BackEnd::Recording);
    GuiRenderSystem* gui = Gui();
    const MetaData* type = Glimmerfen::GetMeta<GuiRenderSystem>();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsSubSystem());
    EXPECT_TRUE(type->HasAllocator());
    ASSERT_TRUE(type->HasCopier());
    const Meta::MemberRecord* method = type->GetMember("AddToDrawQueue");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->m_memberKind, Meta::MemberFunction);

    // Fetched before copying, so the original already has its default camera and a copy that
    // merely took over the pointer would be caught below.
    Camera* ownDefault = gui->GetCamera();
    // The copy belongs to the test and is freed with GF_DELETE below. Its draw lists refer to the
    // same components as the original's, so freeing it must leave those alone.
    auto* copy = static_cast<GuiRenderSystem*>(type->NewCopy(gui));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_priority, 2);
    EXPECT_EQ(copy->GetMeta(), type);
    EXPECT_EQ(copy->GetForwardTechnique().GetDrawList(), gui->GetForwardTechnique().GetDrawList());
    EXPECT_EQ(copy->GetSkinnedForwardTechnique().GetDrawList(), gui->GetSkinnedForwardTechnique().GetDrawList());
    EXPECT_EQ(copy->GetForwardTechnique().GetDrawList().size(), 1u);
    Camera* copyDefault = copy->GetCamera();
    EXPECT_NE(copyDefault, ownDefault) << "each system frees only its own default camera";

    ObjectHandle eye = m_sceneFactory->CreateGameObject("Eye.xml", m_scene);
    Camera* camera = eye.Get()->AsGOC()->FindComponent<Camera>();
    // Covers assignment onto an existing system, one that already has a default camera of its own.
    // The camera created since NewCopy must then be both in its list and its view camera.
    type->Assign(copy, gui);
    EXPECT_EQ(copy->GetCameras(), (std::vector<Camera*>{camera}));
    EXPECT_EQ(copy->GetCamera(), camera);
    GF_DELETE(copy);
    EXPECT_EQ(gui->GetCamera(), camera);
  }

  TEST_F(GuiRenderSystemTest, ItDrawsOnlyInFramesInWhichItsSpaceWasUpdated)
  {
    StartScene(Level("  <GuiRenderSystem/>\n", Drawn("Gui", kGui)), 32, 24, Gpu::BackEnd::Recording);
    EXPECT_EQ(DrawsOfAFrame().size(), 1u);
    // A frame of the graphics system alone, as while another space is active.
    Gpu::RecordedDraws().clear();
    m_graphics->StartOfFrame();
    m_graphics->EndOfFrame();
    EXPECT_TRUE(Gpu::RecordedDraws().empty());
    // Drawing resumes with the next update, and with one draw, not two: the frame left out has
    // queued nothing extra.
    EXPECT_EQ(DrawsOfAFrame().size(), 1u);
  }
}
