#include "Torvane/DebugDrawLink.h"

#include <memory>
#include <vector>

#include "Core/ObjectHandle.h"
#include "Core/Space.h"
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "Physics/DebugDrawSink.h"

namespace Glimmerfen
{
  namespace
  {
    // The physics system keeps its sink; the sink keeps only a handle, so a renderer destroyed
    // first leaves a sink that draws nothing.
    class DebugRendererSink : public DebugDrawSink
    {
    public:
      explicit DebugRendererSink(ObjectHandle renderer) : m_renderer(renderer) {}
      void DrawLine(const Vector3& from, const Vector3& to, const GfColor& color) override
      {
        if (DebugRenderSystem* renderer = Renderer())
          renderer->DrawLine(from, to, color, 1.0f, 0.0f, 1);
      }
      void DrawSphere(const Vector3& centre, float radius, const GfColor& color) override
      {
        if (DebugRenderSystem* renderer = Renderer())
          renderer->DrawSphere(centre, radius, color, 0.0f, 1);
      }

    private:
      DebugRenderSystem* Renderer() const
      {
        return m_renderer.IsValid() ? dynamic_cast<DebugRenderSystem*>(m_renderer.Get()) : nullptr;
      }
      ObjectHandle m_renderer;
    };

    DebugDrawSink* FindSink(Space& space)
    {
      // One sink per request (a physics system asks once, when it starts), kept for the run: a
      // physics system may outlive the renderer, never its sink.
      static std::vector<std::unique_ptr<DebugRendererSink>> sinks;
      const ObjectHandle renderer = space.GetChild(HashString("DebugRenderSystem"), HashString(""));
      Object* object = renderer.IsValid() ? renderer.Get() : nullptr;
      if (!dynamic_cast<DebugRenderSystem*>(object))
        return nullptr;
      sinks.push_back(std::make_unique<DebugRendererSink>(renderer));
      return sinks.back().get();
    }
  }

  void InstallDebugDrawLink() { InstallDebugDrawSinkFinder(&FindSink); }
}
