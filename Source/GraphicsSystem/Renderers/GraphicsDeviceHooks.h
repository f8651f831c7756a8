#pragma once
// What the resources and cameras need from the device, installed by the scene renderer: the
// uploader of mesh buffers, the loader of textures, and the camera settings of the graphics system.
namespace Glimmerfen
{
  class MeshGpuUploader;

  // Installs the three hooks (again: a new graphics system may have started since).
  void InstallGraphicsDeviceHooks();
  MeshGpuUploader& DeviceMeshUploader();
}
