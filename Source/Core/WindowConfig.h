#pragma once
// Start-up settings of the window, read from the configuration object by the window system.
#include <cstdint>

#include "Core/Component.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;

  class WindowConfig : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x776E6477;  // 'wndw'

    WindowConfig();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    HashString title = HashString("Uninitialized!");
    bool maxSize = false;
    int width = 800;
    int height = 600;
    // Written by the window system once it has made the window; a document's value is overwritten.
    unsigned windowHandle = 0;
  };

}
