#pragma once
// What the resources and cameras need from the device, installed by the graphics system at its
// start: the uploader of mesh buffers, the loader of textures, and the camera settings.
namespace Glimmerfen
{
  class MeshGpuUploader;

  // Installs the three hooks (again: a new graphics system may have started since).
  void InstallGraphicsDeviceHooks();
  MeshGpuUploader& DeviceMeshUploader();
}
