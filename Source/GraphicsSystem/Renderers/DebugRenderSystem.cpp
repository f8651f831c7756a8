/*
 * Queues lines and spheres through the DrawLine and DrawSphere calls, then renders them in wire
 * frame in Draw and empties both queues, so a shape must be queued again for each frame in which
 * it should appear. Lines are stored as vertex pairs in a dynamic buffer; spheres are heap records
 * that share one mesh and differ in matrix and colour. Draw looks through the camera of the
 * installed finder, or through a fallback camera that the system creates and owns.
 */
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/Space.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/ShaderMatrices.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    // One finder serves all debug render systems; while it is null, GetCamera uses the fallback
    // camera.
    SceneCameraFinder s_sceneCameraFinder = nullptr;

    DepthTarget* CurrentMainDepth()
    {
      GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
      return graphics ? graphics->GetMainDepth() : nullptr;
    }
  }

  void InstallSceneCameraFinder(SceneCameraFinder finder) { s_sceneCameraFinder = finder; }

  DebugRenderSystem::DebugRenderSystem() : GraphicsSubSystem(HashString("DebugRenderSystem"))
  {
    SetMeta(Glimmerfen::GetMeta<DebugRenderSystem>());
    InstallDeviceResourceHooks();
    m_priority = 0;
    m_sphereShader.Load(HashString("DebugDraw.hlsl"), HashString("DEBUG_VS"), HashString("DEBUG_PS"));
    m_lineShader.Load(HashString("LineShader.hlsl"), HashString("DEBUGLINE_VS"), HashString("DEBUGLINE_PS"));
    m_sphereMesh = MeshResourceFactory::CreateSphere();
    m_mainDepth = CurrentMainDepth();
  }

  DebugRenderSystem::~DebugRenderSystem()
  {
    // The records only borrow m_sphereMesh, so the mesh is deleted once, here, and not with each
    // record.
    ClearSpheres();
    GF_DELETE(m_sphereMesh);
    if (m_defaultCamera)
      GF_DELETE(m_defaultCamera);
  }

  void DebugRenderSystem::vInit()
  {
    m_priority = 0;
    if (GraphicsSuperSystem* graphics = Core::GetSuperSystem<GraphicsSuperSystem>())
      ConnectMember(static_cast<Object*>(graphics), HashString("GraphicsEvent"), this,
                    &DebugRenderSystem::OnResolutionChanged);
  }

  // Draw uses the stored pointer without asking again, so it has to be refreshed whenever the
  // resolution event arrives.
  void DebugRenderSystem::OnResolutionChanged(GraphicsEvent*) { m_mainDepth = CurrentMainDepth(); }

  void DebugRenderSystem::vUpdate(UpdateEvent*)
  {
    GF_ERROR_CONTEXT("Debug Render System update");
    AddToDrawQueue();
  }

  void DebugRenderSystem::DrawLine(Vector3 from, Vector3 to, GfColor color, float, float, int)
  {
    Vertex vertex{};
    // The colour travels in the normal, and its alpha is dropped. The unnamed parameters have no
    // effect.
    vertex.normal[0] = color.r, vertex.normal[1] = color.g, vertex.normal[2] = color.b;
    vertex.position[0] = from.x, vertex.position[1] = from.y, vertex.position[2] = from.z;
    m_lines.Append(vertex);
    vertex.position[0] = to.x, vertex.position[1] = to.y, vertex.position[2] = to.z;
    // Each line must add exactly two vertices, start then end; an odd one would shift the pairing
    // of all lines after it.
    m_lines.Append(vertex);
  }

  void DebugRenderSystem::DrawLine(Vector3 from, Vector3 to) { DrawLine(from, to, GfColor(1, 1, 1, 1), 1.0f, 0.0f, 1); }

  void DebugRenderSystem::DrawSphere(Vector3 centre, float radius, GfColor color, float, int)
  {
    SphereRecord* record = GF_NEW(SphereRecord)();
    D3DXMATRIX scale, translation;
    D3DXMatrixScaling(&scale, radius, radius, radius);
    D3DXMatrixTranslation(&translation, centre.x, centre.y, centre.z);
    // Scale comes first, then translation. With radius 2 and centre (5, 0, 0) the point (1, 0, 0)
    // goes to (2, 0, 0) and then (7, 0, 0); the other order would scale the centre too and give
    // (12, 0, 0).
    D3DXMatrixMultiply(&record->world, &scale, &translation);
    record->color = color;
    record->mesh = m_sphereMesh;
    m_spheres.push_back(record);
  }

  void DebugRenderSystem::DrawSphere(Vector3 centre, float radius) { DrawSphere(centre, radius, GfColor(1, 1, 1, 1), 0.0f, 1); }

  Camera* DebugRenderSystem::GetCamera()
  {
    Space* space = GetSpaceObject();
    // The finder may return null, which leads to the fallback just as a missing space or finder
    // does. A scene camera is not owned here and is not deleted.
    if (Camera* scene = (space && s_sceneCameraFinder) ? s_sceneCameraFinder(*space) : nullptr)
      return scene;
    if (!m_defaultCamera)
      m_defaultCamera = GF_NEW(Camera)();
    return m_defaultCamera;
  }

  void DebugRenderSystem::Draw()
  {
    DeviceContext* context = DeviceContext::Get();
    if (!context)
      return;
    Camera* camera = GetCamera();
    // The view must be brought up to date before its matrix is copied into the shader matrices
    // below.
    camera->UpdateView();
    const ShaderMatrices matrices = ShaderMatrices::Of(camera->GetViewMatrix(), camera->GetProjectionMatrix());

    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    context->SetRenderTargets(&backBuffer, 1, m_mainDepth);
    context->SetRasterizerState(kWireframe);

    for (SphereRecord* sphere : m_spheres)
    {
      D3DXMATRIX world;
      // D3DX matrices are stored by rows, while HLSL packs constants by columns unless told
      // otherwise, hence the transpose.
      D3DXMatrixTranspose(&world, &sphere->world);
      const float color[4] = {sphere->color.r, sphere->color.g, sphere->color.b, sphere->color.a};
      m_sphereShader.SetVariable(HashString("color"), color, sizeof(color));
      m_sphereShader.SetVariable(HashString("worldMatrix"), &world);
      matrices.SetViewProjection(m_sphereShader);
      m_sphereShader.Bind();
      m_sphereShader.SetConstantBuffer(HashString("MatrixBuffer"));
      DrawMesh(*sphere->mesh);
    }

    // With no lines queued, the shader setup and the draw call are both skipped.
    if (m_lines.GetCount() > 0)
    {
      matrices.SetAll(m_lineShader);
      m_lineShader.Bind();
      m_lineShader.SetConstantBuffer(HashString("MatrixBuffer"));
      context->DrawLines(m_lines);
    }

    m_lines.Clear();
    ClearSpheres();
    context->SetRasterizerState(kCullBackCounterClockwiseFront);
  }

  void DebugRenderSystem::ClearSpheres()
  {
    // The list holds plain pointers, so clearing it alone would leak the records.
    for (SphereRecord* sphere : m_spheres)
      GF_DELETE(sphere);
    m_spheres.clear();
  }
}
