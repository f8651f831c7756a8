#pragma once
// The engine's time source: seconds since the clock was initialised and the frame's time step,
// capped at half a second. Time is kept in double precision, so that steps stay exact after
// hours of play; the reflected forms take and give floats.
namespace Glimmerfen
{
  class MetaData;

  class GameClock
  {
  public:
    GameClock() = default;
    virtual ~GameClock() = default;

    // Seconds since Init.
    virtual double Now() = 0;
    virtual void Init() {}

    // Init, then the clock counts as initialised.
    void Initialize();
    bool IsInitialized() const { return m_initialized; }

    // The step from the stored time stamp to now, capped at the maximum; also kept as the last step.
    float GetDeltaTime(double now);
    void SetTimeStamp(double time);
    double GetTimeStamp() const { return m_timeStamp; }
    float GetMaxDelta() const { return m_maxDelta; }
    float GetLastDelta() const { return m_lastDelta; }

    static void RegisterMeta(MetaData& meta);

  protected:
    float m_maxDelta = 0.0f;

  private:
    double m_timeStamp = 0.0;
    bool m_initialized = false;
    float m_lastDelta = 0.0f;
  };
}
