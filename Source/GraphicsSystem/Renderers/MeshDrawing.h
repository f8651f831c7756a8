#pragma once
// Meshes on the device: the uploader that gives a mesh its vertex and index buffers, the texture
// loader that turns image files into views, and the draw calls of the renderers that draw whole
// meshes (indexed, or their vertices alone for the strip of the screen quad).
namespace Glimmerfen
{
  class MeshResource;

  // Installs the mesh uploader, the texture loader and the camera settings of the device layer
  // (again at each call, so that they replace any others). Every renderer calls it before it
  // makes a mesh or asks for a texture.
  void InstallDeviceResourceHooks();

  // Draws all of the mesh's indices with its topology and stride; uploads it first if needed.
  void DrawMesh(MeshResource& mesh);
  // Draws the mesh's vertices without its index buffer.
  void DrawMeshVertices(MeshResource& mesh);
  // Sends the mesh's CPU vertices to its dynamic vertex buffer (uploading it first if needed).
  void RewriteMeshVertices(MeshResource& mesh);

  // The same for a mesh looked up by name, which may be missing: nothing is drawn then.
  inline void DrawMesh(MeshResource* mesh)
  {
    if (mesh)
      DrawMesh(*mesh);
  }
  inline void DrawMeshVertices(MeshResource* mesh)
  {
    if (mesh)
      DrawMeshVertices(*mesh);
  }
}
