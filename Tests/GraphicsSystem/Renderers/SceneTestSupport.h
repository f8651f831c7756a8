#pragma once
// Scenes drawn by the SceneRenderSystem: a resource tree in a temporary folder with the game's
// shader files and generated content and the test's own level, a Core with the graphics system
// (on EGL unless the test asks for the recording back-end) and a Factory, the level loaded as a
// space, frames run, and the presented frame read back by pixel.
#include <string>

#include "GraphicsTestSupport.h"

namespace Glimmerfen
{
  class SceneRenderSystem;
  class Space;
}

namespace GraphicsTest
{
  struct Rgb
  {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
  };

  class SceneFixture : public GraphicsFixture
  {
  public:
    Rgb PixelAt(int x, int y) const;

  protected:
    // Copies the game's shaders and content, writes "Scene.xml" and loads it.
    void StartScene(const std::string& levelXml, int width = 96, int height = 72,
                    Gpu::BackEnd backEnd = Gpu::BackEnd::OpenGl);
    // One frame: start, "OnUpdate" and the update of the scene space (which queues its render
    // systems), the end (draw and present).
    void Frame(float dt = 1.0f / 60.0f);
    // A failed test leaves its last frame as "<suite>-<test>.png" in the working folder.
    void TearDown() override;

    Space* Scene() const;
    SceneRenderSystem* Renderer() const;
    GameObjectComposition* Object(const char* name) const;

    ObjectHandle m_scene;
    Factory* m_sceneFactory = nullptr;
    int m_width = 0;
    int m_height = 0;
  };
}
