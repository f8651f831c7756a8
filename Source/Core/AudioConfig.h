/*
 * Holds the two mute switches as a component, so they can sit on a configuration object; both are
 * off by default.
 */
#pragma once
// Start-up settings of the sound layer.
#include <cstdint>

#include "Core/Component.h"

namespace Glimmerfen
{
  class MetaData;

  class AudioConfig : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x61646366;  // 'adcf'

    AudioConfig();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    bool muteSound = false;
    bool muteMusic = false;
  };

}
