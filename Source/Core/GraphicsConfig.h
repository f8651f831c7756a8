#pragma once
// Start-up settings of the renderer, read by the window and graphics systems.
#include <cstdint>

#include "Core/Component.h"

namespace Glimmerfen
{
  class MetaData;

  class GraphicsConfig : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x67726667;  // 'grfg'

    GraphicsConfig();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    bool fullscreen = false;
    bool vSyncOn = true;
    float screenDepth = 1000.0f;
    float screenNear = 0.1f;
    // Not keys: the graphics system copies them from the WindowConfig.
    int screenWidth = 800;
    int screenHeight = 600;
    bool debugMode = false;
    bool renderDOF = true;
    unsigned shadowQuality = 3;
    bool enableHDR = true;
  };

}
