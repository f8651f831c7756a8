#pragma once
// The four audio components. Each owns one sound-engine game object, registered by its
// constructor under the next audio object id and left registered when it is destroyed (a sound
// may still be playing on it). A copy shares its source's engine object.
#include <cstdint>

#include "Core/Component.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class AudioComponent : public Component
  {
  public:
    unsigned m_AkID = 0;

  protected:
    AudioComponent();
  };

  // Plays sound-engine events at its owner's position.
  class SoundEmitterComponent : public AudioComponent
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("secm");
    SoundEmitterComponent();
    uint32_t GetTypeCode() override { return kTypeCode; }

    void PostSoundEvent(HashString event);
    // Listener 0 is every listener, 1 to 4 one listener each; any other keeps the mask as it is.
    void PostSoundEventToListener(HashString event, int listener);
    void UpdateRTPC(HashString parameter, float value);
    // Scales the object's attenuation and places it at the owner's translation.
    void UpdatePosition();

    static void RegisterMeta(MetaData& meta);

  protected:
    void vInit() override;
  };

  class SoundListenerComponent : public AudioComponent
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("slcm");
    SoundListenerComponent();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);
  };

  class MotionEmitterComponent : public AudioComponent
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("mecm");
    MotionEmitterComponent();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);
  };

  class MotionListenerComponent : public AudioComponent
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("mlcm");
    MotionListenerComponent();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);
  };
}
