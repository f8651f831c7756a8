/*
 * Turns motor levels between 0 and 1 into 16-bit speeds and hands them to a sink. A generator
 * gives one voice's levels for a moment of its life; the caller adds these up per player, and a
 * device converts the sums and passes them on. The Create functions return plain new objects,
 * which the caller then owns.
 */
#include "Platform/Sound/SoundMotion.h"

#include <cmath>

#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundJournal.h"

namespace Sound
{
  namespace
  {
    // Holds its levels for the voice's whole duration.
    class ConstantMotionGenerator final : public MotionGenerator
    {
    public:
      void Evaluate(const MotionGeneratorParams& params, float low, float high, double elapsed, double duration,
                    float& outLow, float& outHigh) override
      {
        // The end is exclusive: a 0.5 s voice is still on at 0.499 s and gives zeros at 0.5 s.
        const bool on = elapsed < duration;
        outLow = on ? low * params.levelScale : 0.0f;
        outHigh = on ? high * params.levelScale : 0.0f;
      }
    };

    uint16_t MotorSpeed(float level)
    {
      // Summed voices can pass 1, and an unclamped 1.3 would not fit in 16 bits. With the clamp it
      // gives 65535, and 0.5 gives 32768.
      const float clamped = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
      return static_cast<uint16_t>(std::lround(clamped * 65535.0f));
    }

    // The pad's two motors: the left (low-frequency) one takes the low level. Only changes are
    // sent, so a pad at rest hears nothing until a voice reaches it, and (0, 0) when it ends.
    class RumbleDevice final : public MotionDevice
    {
    public:
      void Render(unsigned player, float low, float high, RumbleSink* sink) override
      {
        const uint16_t left = MotorSpeed(low);
        const uint16_t right = MotorSpeed(high);
        // Compared after rounding, so a level change too small to move either speed is not sent.
        if (left == m_left && right == m_right)
          return;
        m_left = left;
        m_right = right;
        JournalLine("Rumble(%u, %u, %u)", player, left, right);
        if (sink)
          sink->SetVibration(player, left, right);
      }

    private:
      uint16_t m_left = 0;
      uint16_t m_right = 0;
    };
  }

  void RecordingRumbleSink::SetVibration(unsigned pad, uint16_t leftMotor, uint16_t rightMotor)
  {
    m_calls.push_back(Call{pad, leftMotor, rightMotor});
  }

  RecordingRumbleSink::Call RecordingRumbleSink::Current(unsigned pad) const
  {
    // Searched from the newest call back, so the first match holds the pad's latest speeds.
    for (auto call = m_calls.rbegin(); call != m_calls.rend(); ++call)
      if (call->pad == pad)
        return *call;
    return Call{pad, 0, 0};
  }

  MotionDevice* CreateRumbleDevice() { return new RumbleDevice(); }
  MotionGenerator* CreateMotionGenerator() { return new ConstantMotionGenerator(); }
  MotionGeneratorParams* CreateMotionGeneratorParams() { return new MotionGeneratorParams(); }
}
