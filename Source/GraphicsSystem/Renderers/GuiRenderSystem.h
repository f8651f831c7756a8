#pragma once
// "GuiRenderSystem": draws the draw components marked as GUI elements (menu panels, buttons and
// other interface models placed in the world) unlit, with the scene's camera, straight into the
// back buffer after the scene, its post effects and the particles. The GUI thus gets no glow,
// depth of field or tone mapping, but is hidden behind scene objects in front of it.
#include <vector>

#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Renderers/ForwardTechnique.h"

namespace Glimmerfen
{
  class BaseEvent;
  class Camera;
  class MetaData;

  class GuiRenderSystem : public GraphicsSubSystem
  {
  public:
    static constexpr int kDrawPriority = 2;

    // Loads the shaders of both techniques.
    GuiRenderSystem();
    ~GuiRenderSystem() override;
    // A copy takes the lists (cameras and GUI elements, none owned) and the priority; it connects
    // nothing until it is initialised in a space, and makes its own default camera.
    GuiRenderSystem(const GuiRenderSystem& other);
    GuiRenderSystem& operator=(const GuiRenderSystem& other);
    static void RegisterMeta(MetaData& meta);

    void Draw() override;

    // The view camera: the last camera created in the space, else the system's own default one,
    // made at the first call and kept until the system goes.
    Camera* GetCamera();

    // The list handlers ("DrawComponentCreated", ...).
    void OnDrawComponentCreated(BaseEvent* event);
    void OnDrawComponentDestroyed(BaseEvent* event);
    void OnCameraCreated(BaseEvent* event);
    void OnCameraDestroyed(BaseEvent* event);

    const std::vector<Camera*>& GetCameras() const { return m_cameras; }
    const ForwardTechnique& GetForwardTechnique() const { return m_forwardTechnique; }
    const SkinnedForwardTechnique& GetSkinnedForwardTechnique() const { return m_skinnedForwardTechnique; }

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent* event) override;

  private:
    // The technique that takes a GUI element, or null for any other component.
    RenderTechnique* TechniqueFor(DrawComponent* component);

    std::vector<Camera*> m_cameras;
    ForwardTechnique m_forwardTechnique;
    SkinnedForwardTechnique m_skinnedForwardTechnique;
    Camera* m_defaultCamera = nullptr;
  };
}
