#include "Platform/Gpu/GlSurface.h"
#include "Platform/Gpu/GpuDeviceBase.h"
#include "Platform/Gpu/GpuGl.h"

namespace Gpu
{
  namespace
  {
    BackEnd g_backEnd = BackEnd::OpenGl;
  }

  void SetBackEnd(BackEnd backEnd) { g_backEnd = backEnd; }
  BackEnd GetBackEnd() { return g_backEnd; }

  HRESULT D3D11CreateDevice(void*, D3D_DRIVER_TYPE, void*, UINT, const D3D_FEATURE_LEVEL* featureLevels,
                            UINT featureLevelCount, UINT, ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                            ID3D11DeviceContext** context, uintptr_t window)
  {
    if (device)
      *device = nullptr;
    if (context)
      *context = nullptr;
    ID3D11Device* made = nullptr;
    if (g_backEnd == BackEnd::Recording)
      made = CreateRecordingDevice();
    else
    {
      std::string error;
      std::unique_ptr<GlSurface> surface = window ? CreateSdlSurface(window, error) : CreateEglSurface(error);
      if (!surface)
      {
        SetLastError("no OpenGL 4.5 device: " + error);
        return E_FAIL;
      }
      made = CreateGlDevice(std::move(surface));
    }
    // OpenGL 4.5 offers everything the engine asks of level 11_0.
    if (featureLevel)
      *featureLevel = featureLevelCount && featureLevels ? featureLevels[0] : D3D_FEATURE_LEVEL_11_0;
    if (context)
      made->GetImmediateContext(context);
    if (device)
      *device = made;
    else
      made->Release();
    return S_OK;
  }

  bool ProbeRendering(bool window, std::string& reason)
  {
    return window ? ProbeSdlGl(reason) : ProbeEgl(reason);
  }
}
