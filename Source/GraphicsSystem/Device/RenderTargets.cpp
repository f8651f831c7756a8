/*
 * Releases the GPU objects held by target records and frees the records, accepting null records
 * and partly filled ones.
 */
#include "GraphicsSystem/Device/RenderTargets.h"

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    // Takes the pointer by reference so that the record's own field becomes null, and a second
    // release finds nothing to do.
    template <typename T>
    void ReleaseAndClear(T*& object)
    {
      if (object)
        object->Release();
      object = nullptr;
    }
  }

  void ReleaseRenderTarget(RenderTarget& target)
  {
    ReleaseAndClear(target.shaderView);
    ReleaseAndClear(target.view);
    ReleaseAndClear(target.texture);
  }

  void DestroyRenderTarget(RenderTarget* target)
  {
    if (!target)
      return;
    ReleaseRenderTarget(*target);
    GF_DELETE(target);
  }

  void DestroyDepthTarget(DepthTarget* target)
  {
    if (!target)
      return;
    for (auto*& state : target->states)
      ReleaseAndClear(state);
    ReleaseAndClear(target->view);
    ReleaseAndClear(target->shaderView);
    GF_DELETE(target);
  }
}
