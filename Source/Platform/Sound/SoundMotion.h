#pragma once
// Rumble: motion voices are summed per player by the player's motion device, which sends the
// two motor speeds to a sink (the pad layer's vibration of pads 0 to 3, motors 0..65535).
#include <cstdint>
#include <vector>

namespace Sound
{
  class RumbleSink
  {
  public:
    virtual ~RumbleSink() = default;
    virtual void SetVibration(unsigned pad, uint16_t leftMotor, uint16_t rightMotor) = 0;
  };

  // Keeps every call, and each pad's last speeds.
  class RecordingRumbleSink final : public RumbleSink
  {
  public:
    struct Call
    {
      unsigned pad;
      uint16_t left, right;
    };
    void SetVibration(unsigned pad, uint16_t leftMotor, uint16_t rightMotor) override;
    const std::vector<Call>& Calls() const { return m_calls; }
    // The speeds last sent to the pad, {0, 0} when none were.
    Call Current(unsigned pad) const;

  private:
    std::vector<Call> m_calls;
  };

  // The motion generator's shared settings, made once when the plug-in is registered.
  struct MotionGeneratorParams
  {
    float levelScale = 1.0f;  // applied to every voice's levels
  };

  // The evaluation of motion voices: motor levels 0..1 at a time into a voice.
  class MotionGenerator
  {
  public:
    virtual ~MotionGenerator() = default;
    virtual void Evaluate(const MotionGeneratorParams& params, float low, float high, double elapsed, double duration,
                          float& outLow, float& outHigh) = 0;
  };

  // A player's device: takes the summed levels once per render and sends changes to the sink.
  class MotionDevice
  {
  public:
    virtual ~MotionDevice() = default;
    virtual void Render(unsigned player, float low, float high, RumbleSink* sink) = 0;
  };
}
