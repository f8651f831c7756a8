// What RenderAudio does with voices: starting an event's actions, keeping each voice's gain,
// pitch, place and pause in step with its bus, object and game parameters, and summing motion
// voices into each player's rumble.
#include <cmath>

#include "Platform/Sound/SoundEngineState.h"
#include "Platform/Sound/SoundJournal.h"

namespace Sound::Detail
{
  namespace
  {
    // Linear interpolation between points, held flat beyond both ends. The points must be
    // non-empty and sorted by x. With (0, -20) and (10, 0), x = 2.5 gives -20 + 20 * 0.25 = -15.
    float EvaluateCurve(const std::vector<std::pair<float, float>>& points, float x)
    {
      if (x <= points.front().first)
        return points.front().second;
      // The first segment whose right end reaches x is used. The earlier tests failed, so x lies
      // above x0 and x1 - x0 cannot be zero, even where two points share an x.
      for (std::size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first)
        {
          const auto [x0, y0] = points[i - 1];
          const auto [x1, y1] = points[i];
          return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
      return points.back().second;
    }

    // True when the bus or any bus above it has the flag, so pausing or muting a parent covers its
    // children without touching their own flags. A negative index ends the walk, so parent links
    // must not form a circle.
    bool BusFlag(int bus, bool Bus::*flag)
    {
      const Engine& engine = State();
      for (int at = bus; at >= 0; at = engine.buses[at].parent)
        if (engine.buses[at].*flag)
          return true;
      return false;
    }

    // Decibels add where gains would multiply: -6 on a bus and -4 on its parent make -10.
    float BusVolumeDb(int bus)
    {
      const Engine& engine = State();
      float total = 0.0f;
      for (int at = bus; at >= 0; at = engine.buses[at].parent)
        total += engine.buses[at].volumeDb;
      return total;
    }

    // Worked out afresh from the voice's starting values and the current buses, object and
    // parameters. Nothing is written back to the voice, so repeated refreshes do not pile up
    // changes.
    VoiceSettings SettingsOf(const Voice& voice)
    {
      const Engine& engine = State();
      VoiceSettings settings;
      settings.loop = voice.loop;
      float volumeDb = voice.volumeDb + BusVolumeDb(voice.bus);
      float pitch = voice.pitch;
      auto object = engine.objects.find(voice.object);
      if (object != engine.objects.end())
      {
        for (const auto& [id, value] : object->second.parameters)
        {
          // A parameter with a negative bus applies to voices on any bus; otherwise the voice must
          // be on that bus or below it.
          auto parameter = engine.parameters.find(id);
          if (parameter == engine.parameters.end() || (parameter->second.bus >= 0 && !BusWithin(voice.bus, parameter->second.bus)))
            continue;
          const float y = EvaluateCurve(parameter->second.def.points, value);
          // Volume curves yield decibels to add, the others a pitch factor to multiply by.
          if (parameter->second.def.target == BankParameter::kVolume)
            volumeDb += y;
          else
            pitch *= y;
        }
        if (voice.maxDistance > 0.0f)
        {
          settings.positional = true;
          settings.position = object->second.position.position;
          settings.maxDistance = voice.maxDistance * object->second.attenuationScale;
        }
      }
      else if (voice.maxDistance > 0.0f)
      {
        settings.positional = true;  // the object is gone: heard from where it was last set
        settings.maxDistance = voice.maxDistance;
      }
      // 0 dB gives 1 and -20 dB gives 0.1. Muting only zeroes the gain; the voice plays on and is
      // heard again further along when unmuted.
      settings.gain = BusFlag(voice.bus, &Bus::muted) ? 0.0f : std::pow(10.0f, volumeDb / 20.0f);
      settings.pitch = pitch;
      return settings;
    }

    // The slot is not reserved: the caller must set `used` before asking for another. When all are
    // taken the result is null, and no running voice is cut off to make room.
    Voice* FreeSlot()
    {
      Engine& engine = State();
      for (unsigned i = 0; i < engine.maxVoices; ++i)
        if (!engine.voices[i].used)
          return &engine.voices[i];
      return nullptr;
    }

    void Release(Voice& voice)
    {
      // Motion voices have nothing in the output to stop. Resetting the record is what frees the
      // slot.
      if (!voice.motion && voice.output)
        State().output->StopVoice(voice.output);
      voice = Voice{};
    }

    // Builds a bit per player that has a device and a listener that is in the mask and takes
    // motion: players 0 and 2 give 5. The sign test comes before the shift because shifting by a
    // negative count is undefined.
    uint8_t MotionPlayers(uint32_t listenerMask)
    {
      const Engine& engine = State();
      uint8_t players = 0;
      for (unsigned p = 0; p < kMaxPlayers; ++p)
      {
        const int listener = engine.players[p].listener;
        if (engine.players[p].device && listener >= 0 && ((listenerMask >> listener) & 1u) && engine.listeners[listener].motion)
          players = static_cast<uint8_t>(players | (1u << p));
      }
      return players;
    }

    void Play(const Action& action, GameObjectId object, PlayingId playing, uint32_t listenerMask)
    {
      Engine& engine = State();
      if (!(listenerMask & 1u) || !engine.listeners[0].audio)
        return;  // the audio listener does not hear this object
      Voice* voice = FreeSlot();
      if (!voice)
      {
        JournalLine("RenderAudio: no free voice for playing id %u", playing);
        return;
      }
      *voice = Voice{};
      voice->used = true;
      voice->playing = playing;
      voice->object = object;
      voice->bus = action.bus;
      voice->volumeDb = action.def.volumeDb;
      voice->pitch = action.def.pitch;
      voice->maxDistance = action.def.maxDistance;
      voice->loop = action.def.loop;
      voice->paused = BusFlag(action.bus, &Bus::paused);
      // SettingsOf reads the slot, so the fields above must be filled first. Starting in the
      // paused state keeps a voice on a paused bus from being heard until the next refresh.
      voice->output = engine.output->StartVoice(engine.media[action.media].buffer, SettingsOf(*voice), voice->paused);
      // A voice the output refused gives its slot back at once.
      if (!voice->output)
        *voice = Voice{};
    }

    void Rumble(const Action& action, GameObjectId object, PlayingId playing, uint32_t listenerMask)
    {
      Engine& engine = State();
      // The players are settled here; RefreshVoices uses the stored bits, so later listener
      // changes do not move a running voice.
      const uint8_t players = MotionPlayers(listenerMask);
      if (!engine.motionGenerator || players == 0)
        return;  // no motion plug-in, or no player's device listens to this object
      Voice* voice = FreeSlot();
      if (!voice)
      {
        JournalLine("RenderAudio: no free voice for playing id %u", playing);
        return;
      }
      *voice = Voice{};
      voice->used = true;
      voice->motion = true;
      voice->playing = playing;
      voice->object = object;
      voice->bus = action.bus;
      voice->players = players;
      voice->low = action.def.low;
      voice->high = action.def.high;
      voice->duration = action.def.durationMs / 1000.0;
      voice->paused = BusFlag(action.bus, &Bus::paused);
    }
  }

  // A bus counts as within itself, and a negative ancestor never matches.
  bool BusWithin(int bus, int ancestor)
  {
    for (int at = bus; at >= 0; at = State().buses[at].parent)
      if (at == ancestor)
        return true;
    return false;
  }

  void StartEvent(const Event& event, GameObjectId object, PlayingId playing)
  {
    Engine& engine = State();
    auto found = engine.objects.find(object);
    if (object != 0 && found == engine.objects.end())
      return;  // unregistered before the render
    // State reactions belong to no object and reach every listener.
    const uint32_t mask = object == 0 ? kAllListeners : found->second.listeners;
    // Actions take effect in order: a stop before a play ends only older voices, and a pause
    // before a play makes the new voice start paused.
    for (const Action& action : event.actions)
    {
      switch (action.def.kind)
      {
        case BankAction::kPlay: Play(action, object, playing, mask); break;
        case BankAction::kMotion: Rumble(action, object, playing, mask); break;
        case BankAction::kStop:
          // Ends sound and motion voices on the bus or below it, whichever object or event started
          // them.
          for (unsigned i = 0; i < engine.maxVoices; ++i)
            if (engine.voices[i].used && BusWithin(engine.voices[i].bus, action.bus))
              Release(engine.voices[i]);
          break;
        // These four only set flags on the bus; running voices follow at the next RefreshVoices.
        case BankAction::kPause: engine.buses[action.bus].paused = true; break;
        case BankAction::kResume: engine.buses[action.bus].paused = false; break;
        case BankAction::kMute: engine.buses[action.bus].muted = true; break;
        case BankAction::kUnmute: engine.buses[action.bus].muted = false; break;
      }
    }
  }

  void PostNamedEvent(const std::string& name, GameObjectId object)
  {
    Engine& engine = State();
    auto event = engine.events.find(GetNameId(name));
    if (event == engine.events.end())
    {
      JournalLine("RenderAudio: event \"%s\" is not loaded", name.c_str());
      return;
    }
    const PlayingId playing = engine.nextPlaying++;
    // When the counter wraps round, 0 is skipped.
    if (engine.nextPlaying == 0)
      engine.nextPlaying = 1;
    StartEvent(event->second, object, playing);
  }

  // Frees the slots of ended voices. Motion voices are timed here, while for sounds the output is
  // asked.
  void AdvanceVoices(double seconds)
  {
    Engine& engine = State();
    for (unsigned i = 0; i < engine.maxVoices; ++i)
    {
      Voice& voice = engine.voices[i];
      if (!voice.used)
        continue;
      if (voice.motion)
      {
        // This is the pause state from the voice's start or the last RefreshVoices, not the bus's
        // flag at this moment.
        if (!voice.paused)
          voice.elapsed += seconds;
        if (voice.elapsed >= voice.duration)
          Release(voice);
      }
      else if (engine.output->VoiceFinished(voice.output))
        Release(voice);
    }
  }

  void RefreshVoices()
  {
    Engine& engine = State();
    float low[kMaxPlayers] = {};
    float high[kMaxPlayers] = {};
    for (unsigned i = 0; i < engine.maxVoices; ++i)
    {
      Voice& voice = engine.voices[i];
      if (!voice.used)
        continue;
      const bool paused = BusFlag(voice.bus, &Bus::paused);
      if (voice.motion)
      {
        voice.paused = paused;
        // Neither adds to the motors, but a muted voice's time still runs while a paused one's
        // stands still.
        if (paused || BusFlag(voice.bus, &Bus::muted))
          continue;
        float l = 0.0f, h = 0.0f;
        // Rumble starts no voice without a generator, so the generator and its parameters must
        // stay in place while motion voices exist.
        engine.motionGenerator->Evaluate(*engine.motionParams, voice.low, voice.high, voice.elapsed, voice.duration, l, h);
        for (unsigned p = 0; p < kMaxPlayers; ++p)
          if (voice.players & (1u << p))
          {
            // Sums are not limited here: two voices at 0.7 make 1.4, which the device cuts to full
            // speed.
            low[p] += l;
            high[p] += h;
          }
        continue;
      }
      engine.output->UpdateVoice(voice.output, SettingsOf(voice));
      // Only a change is passed on, after the settings, so a resumed voice starts with its current
      // gain and place.
      if (paused != voice.paused)
      {
        engine.output->SetVoicePaused(voice.output, paused);
        voice.paused = paused;
      }
    }
    // Players without active voices are rendered too, with zeros; that is what stops the motors
    // after the last voice.
    for (unsigned p = 0; p < kMaxPlayers; ++p)
      if (engine.players[p].device)
        engine.players[p].device->Render(p, low[p], high[p], CurrentRumbleSink());
  }

  void StopAllVoices()
  {
    Engine& engine = State();
    for (unsigned i = 0; i < engine.maxVoices; ++i)
      if (engine.voices[i].used)
        Release(engine.voices[i]);
    // Zeros are sent right away, so the motors do not run on until another render.
    for (unsigned p = 0; p < kMaxPlayers; ++p)
      if (engine.players[p].device)
        engine.players[p].device->Render(p, 0.0f, 0.0f, CurrentRumbleSink());
  }
}
