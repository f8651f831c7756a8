#pragma once
// What a pad back-end does for the layer: read a pad and drive its motors. Enable and the
// packet numbers stay in the layer.
#include <memory>

#include "Platform/Pad/Pad.h"

namespace Platform
{
  namespace XInput
  {
    class PadBackend
    {
    public:
      virtual ~PadBackend() = default;
      // False when no pad answers for the user (0 to 3).
      virtual bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) = 0;
      virtual bool Vibrate(DWORD userIndex, const XINPUT_VIBRATION& vibration) = 0;
    };

    std::unique_ptr<PadBackend> CreateHeadlessPadBackend();
    // Null when SDL's game controllers cannot start.
    std::unique_ptr<PadBackend> CreateSdlPadBackend();
  }
}
