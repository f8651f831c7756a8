#pragma once
// Start-up settings of the game itself, applied by the Core at the end of its start-up.
#include <cstdint>

#include "Core/Component.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;

  class GlobalConfig : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x676C626C;  // 'glbl'

    GlobalConfig();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    bool showSplashScreens = false;
    HashString startUpScript = HashString("");  // run at the end of start-up when not empty
    HashString startLevel = HashString("");     // the Factory's start and current level
  };

}
