#pragma once
// Drawing meshes on the device: the GPU buffers of a mesh, made at its first draw, and the two
// draws the renderers use (an indexed draw of a whole mesh, a plain draw of its vertices).
namespace Glimmerfen
{
  class MeshResource;

  // Uploads the mesh on first use and draws it with its topology and stride; a mesh without
  // vertices draws nothing.
  void DrawMesh(MeshResource* mesh);
  // Draws the vertices in order, without the index buffer (the full-screen quad's strip).
  void DrawMeshVertices(MeshResource* mesh);
}
