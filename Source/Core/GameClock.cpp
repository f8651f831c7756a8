/*
 * Measures a frame's step as the time passed in minus a stored time stamp. GetDeltaTime does not
 * move the stamp, so the caller sets it with SetTimeStamp, or the next step is measured from the
 * old moment again. Wrong use is reported, but the call still goes through.
 */
#include "Core/GameClock.h"

#include "Meta/TypeBuilder.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  void GameClock::Initialize()
  {
    // The flag follows Init, so IsInitialized is still false while a derived clock's Init runs.
    Init();
    m_initialized = true;
  }

  float GameClock::GetDeltaTime(double now)
  {
    if (!m_initialized)
      GF_WARNING("Glimmerfen::GameClock::GetDeltaTime", "Clock not initialized before use!");
    double step = now - m_timeStamp;
    // Negated so that a NaN step also becomes the maximum. With a maximum of 0.5, a step of 2.0
    // becomes 0.5 and 0.016 stays; -0.1 stays too and is reported below.
    if (!(step < static_cast<double>(m_maxDelta)))
      step = m_maxDelta;
    m_lastDelta = static_cast<float>(step);
    if (step < 0.0)
      GF_WARNING("Glimmerfen::GameClock::GetDeltaTime",
                 "Time passed into GameClock::GetDeltaTime() is less than the stored time stamp.");
    return m_lastDelta;
  }

  void GameClock::SetTimeStamp(double time)
  {
    if (time < 0.0)
      GF_WARNING("Glimmerfen::GameClock::SetTimeStamp", "Time passed into GameClock::SetTimeStamp() is less than zero.");
    m_timeStamp = time;
  }

  namespace
  {
    // The reflected forms carry floats.
    void SetTimeStampFloat(GameClock* clock, float time) { clock->SetTimeStamp(time); }
    float GetDeltaTimeFloat(GameClock* clock, float now) { return clock->GetDeltaTime(now); }
    float GetTimeStampFloat(GameClock* clock) { return static_cast<float>(clock->GetTimeStamp()); }
  }

  void GameClock::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GameClock>(meta)
      .Method<&SetTimeStampFloat>("SetTimeStamp")
      .Method<&GetDeltaTimeFloat>("GetDeltaTime")
      .Method<&GameClock::GetMaxDelta>("GetMaxDelta")
      .Method<&GetTimeStampFloat>("GetTimeStamp")
      .Register();
  }
}
