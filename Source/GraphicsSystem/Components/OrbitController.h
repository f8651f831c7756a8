#pragma once
// Swings its game object (usually a camera) around the world origin under keyboard control:
// A and D turn about the vertical, W and S pitch, Q and E zoom, 50 degrees and 1.5 times a second.
#include <cstdint>

#include "Core/Component.h"

namespace Glimmerfen
{
  class UpdateEvent;

  class OrbitController : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("orbt");

    OrbitController();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void Update(UpdateEvent* event);

  protected:
    void vInit() override;
  };
}
