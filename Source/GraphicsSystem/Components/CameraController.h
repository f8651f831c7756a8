#pragma once
// Flies its game object with the sticks of the first gamepad: the left stick moves it in its own
// plane (along its depth with the left trigger held), the right stick turns it; the right trigger
// moves ten times as far.
#include <cstdint>

#include "Core/Component.h"

namespace Glimmerfen
{
  class HardwareInputEvent;

  class CameraController : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("camc");

    CameraController();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void OnInput(HardwareInputEvent* event);

  protected:
    void vInit() override;
  };
}
