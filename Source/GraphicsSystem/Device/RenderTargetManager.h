#pragma once
// Renderers find their targets and samplers by name. The tables hold pointers; the records belong
// to the graphics system, which fills the tables at start-up and after each resolution change.
#include <cstdint>
#include <unordered_map>

#include "GraphicsSystem/Device/RenderTargets.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class RenderTargetManager
  {
  public:
    // Makes the instance with two empty tables (replacing one that exists, after a report).
    static void Init();
    // Removes the instance; the records are not touched.
    static void Release();
    static bool IsInitialized();

    // A name already present keeps its entry.
    static void AddTarget(const HashString& name, RenderTarget* target);
    static void AddTarget(const HashString& name, DepthTarget* target);
    // Sets the entry whether or not the name is present (the resize's new "maindepth").
    static void SetDepthTarget(const HashString& name, DepthTarget* target);
    // Null for a name never added; nothing is reported and nothing is added.
    static RenderTarget* GetTarget(const HashString& name);
    static DepthTarget* GetDepthTarget(const HashString& name);
    // Every colour target leaves the table; the depth table stays.
    static void DestroyBank();

  private:
    std::unordered_map<uint32_t, RenderTarget*> m_targets;
    std::unordered_map<uint32_t, DepthTarget*> m_depthTargets;
  };
}
