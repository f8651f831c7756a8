/*
 * Gives the audio tests a small complete game: documents and sound banks on disk, registered
 * types, a Core with factory, resources and audio system, and test doubles for output, rumble and
 * clock. SetUp writes the files, moves into Run and builds the systems without starting the audio.
 * StartAudio starts it with a configuration object, and Render advances the fake counter and
 * updates the system once. The journal helpers then search what the engine logged. Output, counter
 * and working directory are process-wide, so TearDown puts them back.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <fstream>

#include "AudioSuperSystem/AudioComponents.h"
#include "AudioSuperSystem/AudioObjectIds.h"
#include "AudioSuperSystem/SoundEvents.h"
#include "Core/AudioConfig.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/Transform.h"
#include "Core/WinGameClock.h"
#include "Math/Vector3.h"
#include "AudioSuperSystem/AudioTypes.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Scripting/ScriptingTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Variant.h"
#include "Platform/Os.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundFaults.h"
#include "Platform/Sound/SoundJournal.h"
#include "Utilities/Allocator.h"

namespace AudioTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      // Static, because the returned span does not own the entries and must stay valid while the
      // types are registered.
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes(), AudioTypes()});
      return kTypes;
    }

    void Write(const std::string& path, const std::string& contents)
    {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << contents;
    }

    // Appends the lowest bytes of value, least significant first, as WAV files need. Put(out,
    // 16000, 2) writes 0x80 and then 0x3E.
    void Put(std::string& out, uint32_t value, int bytes)
    {
      for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    // Makes a hand-built system known to its type's handle conversion. It does nothing if the type
    // is not registered, so it must run after RegisterMetaTypes.
    template <typename T>
    void Publish(T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
    }

    // File name and contents of each test document. The order of components matters, since the
    // tests expect engine ids in that order.
    const char* kDocuments[][2] = {
        {"Config.xml", "<GameObjectComposition m_name=\"Config\"><AudioConfig/></GameObjectComposition>"},
        {"MuteConfig.xml",
         "<GameObjectComposition m_name=\"Config\"><AudioConfig muteSound=\"true\" muteMusic=\"true\"/></GameObjectComposition>"},
        {"NoAudioConfig.xml", "<GameObjectComposition m_name=\"Config\"><Transform/></GameObjectComposition>"},
        {"Speaker.xml", "<GameObjectComposition m_name=\"Speaker\"><Transform/><SoundEmitterComponent/></GameObjectComposition>"},
        {"Mute.xml", "<GameObjectComposition m_name=\"Mute\"><SoundEmitterComponent/></GameObjectComposition>"},
        {"Ears.xml",
         "<GameObjectComposition m_name=\"Ears\"><SoundListenerComponent/><MotionEmitterComponent/><MotionListenerComponent/>"
         "</GameObjectComposition>"},
    };
  }

  // Builds a mono 16-bit PCM WAV of a 440 Hz sine in memory. At 48000 Hz, 0.5 s gives 24000 frames
  // and 48000 bytes of samples behind a 44-byte header.
  std::string MakeTone(double seconds, uint32_t rate)
  {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 36 more header bytes plus two bytes per frame, so
    // 48036 for 24000 frames.
    Put(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, frames * 2, 4);
    // The peak of 16000 stays well inside the 16-bit range. Going through int16_t and then
    // uint16_t keeps the two's complement bits, so -1 is written as FF FF.
    for (uint32_t i = 0; i < frames; ++i)
      Put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 440.0 * i / rate)))), 2);
    return out;
  }

  // The texts fix the numbers the tests expect: the Loudness curve, the 200 ms rumble and the bus
  // tree. The "silence" event and the mute, stop and pause events live in Init.bnk, so they vanish
  // with it.
  void WriteStandardBanks(const std::string& soundBanks, bool withInitBank)
  {
    Write(soundBanks + "beep.wav", MakeTone(1.0));
    Write(soundBanks + "tune.wav", MakeTone(0.5));
    if (withInitBank)
      Write(soundBanks + "Init.bnk",
            "GFBANK 1\nbank Init\n"
            "bus Master\nbus Game parent=Master\nbus SFX parent=Game\nbus Motion parent=Game\nbus Music parent=Master\n"
            "event silence\n"
            "event MuteAllSound mute bus=SFX\nevent UnMuteAllSound unmute bus=SFX\n"
            "event MuteAllMusic mute bus=Music\nevent UnMuteAllMusic unmute bus=Music\n"
            "event StopAllGameSound stop bus=Game\n"
            "event PauseAllGameSound pause bus=Game\nevent UnPauseAllGameSound resume bus=Game\n");
    // Uses the SFX bus from Init.bnk, so it depends on that bank being loaded first.
    Write(soundBanks + "GameplaySound.bnk",
          "GFBANK 1\nbank GameplaySound\nevent Beep play file=SoundBanks/beep.wav bus=SFX\n"
          "rtpc Loudness volume 0:-20 1:0 bus=SFX\ntrigger Hit post=Beep\nstategroup Mood Calm Tense\n");
    Write(soundBanks + "MenuSound.bnk", "GFBANK 1\nbank MenuSound\nevent MenuBeep play file=SoundBanks/beep.wav bus=SFX\n");
    // Independent of Init.bnk: its own bus.
    Write(soundBanks + "MotionBank.bnk", "GFBANK 1\nbank MotionBank\nbus Rumbles\nevent Rumble motion bus=Rumbles low=1 high=0.5 ms=200\n");
    Write(soundBanks + "MusicBank.bnk",
          "GFBANK 1\nbank MusicBank\nbus Tunes\nevent Tune play file=SoundBanks/tune.wav bus=Tunes loop=1\n");
  }

  void AudioFixture::SetUp()
  {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a directory named after its suite and name, emptied first so that files of an
    // earlier run cannot leak in.
    const std::filesystem::path base = std::filesystem::path(testing::TempDir()) / "gf-audio" /
                                       (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "Run" / "Resources");
    m_base = base.string() + "/";
    for (const auto& [name, text] : kDocuments)
      Write(m_base + "Run/Resources/" + name, text);
    WriteBanks();
    m_previousDirectory = std::filesystem::current_path();
    // Start-up sets the base path to "../", which from Run leads to m_base and its SoundBanks
    // directory.
    std::filesystem::current_path(base / "Run");

    Sound::ClearJournal();
    Sound::ClearInjectedFailures();
    Sound::SetDefaultOutput(&m_output);
    Sound::SetRumbleSink(&m_rumble);
    Platform::SetPerformanceCounter(&m_counter);
    // Must come before the systems and components are built, so that ids start at 4 in each test.
    ResetAudioObjectIds();

    // Comes before the objects below, because Publish and building from documents look types up by
    // their meta data.
    RegisterMetaTypes(Types());
    m_core = GF_NEW(Core)();
    // The clock reads the fake counter at 1000000000 counts per second, so game time moves only
    // when a test advances it.
    m_core->SetGameClock(GF_NEW(WinGameClock)(
        WinGameClock::Counter{[this] { return m_counter.Count(); }, [] { return int64_t{1000000000}; }}));
    m_factory = GF_NEW(Factory)();
    m_resources = GF_NEW(ResourceManager)(m_base + "Run/Resources/");
    m_resources->SetDirectoryWatch(nullptr);
    m_factory->SetResourceManager(m_resources);
    m_audio = GF_NEW(AudioSuperSystem)();
    Publish(m_factory);
    Publish(m_resources);
    Publish(m_audio);
    m_core->AddSuperSystem(m_factory);
    m_core->AddSuperSystem(m_resources);
    m_core->AddSuperSystem(m_audio);
    m_level = m_factory->CreateSpace("LevelSpace");
    m_core->SetActiveSpace(m_level);
  }

  // The Core shuts down first, while the types, output and rumble sink its systems use are still
  // there. The null check covers a SetUp that stopped before creating the Core.
  void AudioFixture::TearDown()
  {
    if (m_core)
      m_core->ShutDown();
    ReleaseMetaTypes();
    // The output, rumble sink and counter are fixture members, so the global pointers to them are
    // cleared before the fixture is destroyed.
    Sound::SetDefaultOutput(nullptr);
    Sound::SetRumbleSink(nullptr);
    Sound::ClearInjectedFailures();
    Platform::SetPerformanceCounter(nullptr);
    std::filesystem::current_path(m_previousDirectory);
  }

  ObjectHandle AudioFixture::Build(const char* document) { return m_factory->CreateGameObject(document, m_level); }

  void AudioFixture::StartAudio(const char* configuration)
  {
    m_configuration = Build(configuration);
    // A failed ASSERT leaves only this helper, not the calling test; StartUp is then skipped.
    ASSERT_TRUE(m_configuration.IsValid()) << configuration;
    m_audio->StartUp(m_configuration);
  }

  // Time advances before the update, so that this one update already covers the given seconds.
  void AudioFixture::Render(double seconds)
  {
    m_counter.AdvanceSeconds(seconds);
    m_audio->Update(nullptr);
  }

  bool AudioFixture::JournalHas(const std::string& part) const { return JournalCount(part) > 0; }

  // Counts lines that contain the text, not occurrences, so a line holding it twice adds one.
  int AudioFixture::JournalCount(const std::string& part) const
  {
    int count = 0;
    for (const std::string& line : Sound::Journal())
      count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  // Keeps journal order, not prefix order, which is what lets tests compare call sequences. The
  // break stops a line that matches two prefixes from being listed twice.
  std::vector<std::string> AudioFixture::JournalCalls(const std::vector<std::string>& prefixes) const
  {
    std::vector<std::string> calls;
    for (const std::string& line : Sound::Journal())
      for (const std::string& prefix : prefixes)
        if (line.rfind(prefix, 0) == 0)
        {
          calls.push_back(line);
          break;
        }
    return calls;
  }
}
