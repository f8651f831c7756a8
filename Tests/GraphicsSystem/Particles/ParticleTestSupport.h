#pragma once
// The particle tests' world: a resource tree in a temporary folder (the test writes the ".emtr"
// files and the level), a Core with its ResourceManager and Factory, optionally a graphics system
// on the recording or the GL back-end, and a stand-in "SceneRenderSystem" that provides the camera
// the test names.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Components/CameraProvider.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Platform/Gpu/Gpu.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;
  class ScriptedWatch;

  // In place of the scene renderer: provides the camera of the game object the test names, and
  // at the scene's priority fills the back buffer with one colour, the "scene".
  class SceneStandIn : public GraphicsSubSystem, public CameraProvider
  {
  public:
    SceneStandIn();
    static void RegisterMeta(MetaData& meta);
    void Draw() override;
    Camera* GetCamera() override { return s_camera; }
    static Camera* s_camera;
    static float s_sceneColour[4];

  protected:
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override { AddToDrawQueue(); }
  };

  class ParticleWorld : public testing::Test
  {
  protected:
    enum class Graphics
    {
      None,
      Recording,
      OpenGl,
    };

    void SetUp() override;
    void TearDown() override;

    // Writes a file below the resource root (before Start, or to replace one after it).
    void Write(const std::string& name, const std::string& text);
    // Scans the tree; with graphics, starts a graphics system of that size.
    void Start(Graphics graphics = Graphics::None, int width = 64, int height = 48);
    // Builds the level document written (before Start) under that name and makes its space the
    // active one.
    ObjectHandle Load(const std::string& name);
    GameObjectComposition* Object(const char* name);
    template <typename T>
    T* ComponentOf(const char* name)
    {
      GameObjectComposition* object = Object(name);
      return object ? object->FindComponent<T>() : nullptr;
    }
    // The named object's camera becomes the space's camera (null: none).
    void UseCamera(const char* name);
    // One frame: the active space's update with the step, then the graphics end of frame.
    void Frame(float dt);
    // The back buffer's pixel at (x, y) as 8-bit RGBA, read from the GL back-end.
    std::array<int, 4> Pixel(int x, int y);
    // Tells the ResourceManager the file changed and runs its frames until it is reloaded.
    void Reload(const std::string& name);

    std::filesystem::path m_root;
    Core* m_core = nullptr;
    ResourceManager* m_resources = nullptr;
    Factory* m_factory = nullptr;
    ScriptedWatch* m_watch = nullptr;
    GraphicsSuperSystem* m_graphics = nullptr;
    GameObjectComposition* m_config = nullptr;
    ObjectHandle m_space;
  };
}
