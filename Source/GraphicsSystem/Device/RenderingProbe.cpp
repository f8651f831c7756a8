/*
 * Tries offscreen rendering first and a display only if that fails and the run is not headless,
 * collecting a reason from each failed attempt.
 */
#include "GraphicsSystem/Device/RenderingProbe.h"

#include "Platform/Gpu/Gpu.h"

namespace Glimmerfen
{
  bool CanRender(bool headless, std::string& reason)
  {
    std::string offscreen;
    if (Gpu::ProbeRendering(false, offscreen))
      return true;
    std::string display;
    if (!headless && Gpu::ProbeRendering(true, display))
      return true;
    reason = "offscreen: " + offscreen;
    if (!headless)
      reason += "; window: " + display;
    return false;
  }
}
