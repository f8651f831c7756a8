/*
 * Connects resources and cameras to the graphics device through small adapter objects. Each
 * adapter looks up the device context or graphics system when it is called and keeps no pointer to
 * it, so one set of adapters serves graphics systems that start one after another.
 */
#include "GraphicsSystem/Renderers/GraphicsDeviceHooks.h"

#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Components/CameraSettings.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/TextureResource.h"

namespace Glimmerfen
{
  namespace
  {
    class DeviceTextureLoader : public TextureLoader
    {
    public:
      void* CreateTextureFromFile(const char* path) override
      {
        // Without a device context the caller gets null instead of a texture.
        DeviceContext* context = DeviceContext::Get();
        return context ? context->CreateTextureFromFile(HashString(path)) : nullptr;
      }
      void ReleaseTexture(void* view) override
      {
        // Release gives up one COM reference; a null view is accepted and ignored.
        if (view)
          static_cast<Gpu::ID3D11ShaderResourceView*>(view)->Release();
      }
    };

    // Looked up at every call, so cameras follow the graphics system that runs now.
    class GraphicsSystemSettings : public CameraSettingsSource
    {
    public:
      GraphicsConfig* GetGraphicsConfig() override
      {
        GraphicsSuperSystem* graphics = PublishedSuperSystem<GraphicsSuperSystem>::s_instance;
        return graphics ? graphics->GetGraphicsConfig() : nullptr;
      }
      Object* GetGraphicsEventSender() override { return PublishedSuperSystem<GraphicsSuperSystem>::s_instance; }
    };
  }

  void InstallGraphicsDeviceHooks()
  {
    // Static, because the setters receive their addresses: the objects outlive this call, and a
    // repeated call passes the same ones again.
    static DeviceTextureLoader textures;
    static GraphicsSystemSettings settings;
    SetMeshGpuUploader(&DeviceMeshUploader());
    SetTextureLoader(&textures);
    SetCameraSettingsSource(&settings);
  }
}
