#pragma once
// The last few frame time steps, from which the frame-rate display is computed.
#include <cstddef>
#include <deque>

namespace Glimmerfen
{
  class FrameRateHistory
  {
  public:
    explicit FrameRateHistory(std::size_t capacity = 10) : m_capacity(capacity) {}

    // Appends a step (seconds); the oldest one goes once more than the capacity are kept.
    void Add(float step)
    {
      m_steps.push_back(step);
      if (m_steps.size() > m_capacity)
        m_steps.pop_front();
    }

    // One over the mean of the kept steps; 0 while none is kept or their mean is not positive.
    float FramesPerSecond() const
    {
      if (m_steps.empty())
        return 0.0f;
      float sum = 0.0f;
      for (float step : m_steps)
        sum += step;
      const float mean = sum / static_cast<float>(m_steps.size());
      return mean > 0.0f ? 1.0f / mean : 0.0f;
    }

    std::size_t Count() const { return m_steps.size(); }
    std::size_t Capacity() const { return m_capacity; }
    const std::deque<float>& Steps() const { return m_steps; }

  private:
    std::deque<float> m_steps;
    std::size_t m_capacity;
  };
}
