/*
 * Passes the sound engine's motor strengths on to the pad layer, through one sink object.
 */
#include "Torvane/PadRumble.h"

#include "Platform/Pad/Pad.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundMotion.h"

namespace Glimmerfen
{
  namespace
  {
    class PadRumbleSink final : public Sound::RumbleSink
    {
    public:
      void SetVibration(unsigned pad, uint16_t leftMotor, uint16_t rightMotor) override
      {
        Platform::XInput::XINPUT_VIBRATION vibration{leftMotor, rightMotor};
        Platform::XInput::XInputSetState(pad, &vibration);
      }
    };
  }

  void InstallPadRumble()
  {
    // Static because the sound engine is given only its address, which must outlast this call.
    static PadRumbleSink sink;
    Sound::SetRumbleSink(&sink);
  }
}
