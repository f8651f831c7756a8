/*
 * Tests the audio system as a whole: start-up and shut-down order, failing steps, mute flags,
 * direct calls, events through the Core, reflected script calls and the error box callbacks. SetUp
 * creates the system but leaves starting it to the test, so a case without StartAudio meets an
 * engine that is not running. A call passes from the system to the sound engine, which journals it
 * with its result; the effect on buses, voices and pads is read after Render. The tests at the end
 * cover the allocation hooks and the id counter without the fixture.
 */
#include <gtest/gtest.h>

#include "AudioSuperSystem/AudioHooks.h"
#include "AudioSuperSystem/AudioObjectIds.h"
#include "AudioSuperSystem/SoundEvents.h"
#include "AudioTestSupport.h"
#include "Core/AudioConfig.h"
#include "Core/GameErrorCallbacks.h"
#include "Core/GameObjectComposition.h"
#include "Core/ReflectedCall.h"
#include "Meta/Variant.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundFaults.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace AudioTest
{
  using AudioSuperSystemTest = AudioFixture;

  // The order is part of the contract: memory before streaming, streaming before the engines,
  // Init.bnk before the banks that use its buses, and the system's object before anything is
  // posted on it. Shut-down runs the other way round.
  TEST_F(AudioSuperSystemTest, StartUpBringsTheEngineUpInOrderAndShutDownTakesItDownInReverse)
  {
    StartAudio();
    EXPECT_EQ(m_audio->GetGameObjectId(), 4u);
    // Motion is set up once per pad, with listener = pad + 1. Pad 2, for example, gets its motion
    // device, is tied to listener 3, and then listener 3 gets its pipeline. Listener 0 is not tied
    // to a pad, and its pipeline is set before the pads.
    const std::vector<std::string> expected = {
        "MemoryMgr::Init(20 pools) -> 1",
        "StreamMgr::Create() -> manager",
        "StreamMgr::CreateDevice(\"Win32 Blocking\") -> 0",
        "BlockingIoHook::Init() -> 1",
        "SoundEngine::Init() -> 1 output headless",
        "MusicEngine::Init() -> 1",
        "BlockingIoHook::SetBasePath(\"../\")",
        "SoundEngine::LoadBank(\"SoundBanks/Init.bnk\") -> 1",
        "SoundEngine::LoadBank(\"SoundBanks/GameplaySound.bnk\") -> 1",
        "SoundEngine::LoadBank(\"SoundBanks/MenuSound.bnk\") -> 1",
        "SoundEngine::LoadBank(\"SoundBanks/MotionBank.bnk\") -> 1",
        "SoundEngine::LoadBank(\"SoundBanks/MusicBank.bnk\") -> 1",
        "SoundEngine::RegisterGameObj(4) -> 1",
        "SoundEngine::SetPosition(4, (0, 0, 0), 0xFF) -> 1",
        "MotionEngine::RegisterMotionDevice(0, 406) -> 1",
        "SoundEngine::RegisterPlugin(5, 0, 405) -> 1",
        "SoundEngine::SetListenerPipeline(0, 1, 1) -> 1",
        "MotionEngine::AddPlayerMotionDevice(0, 0, 406) -> 1",
        "MotionEngine::SetPlayerListener(0, 1) -> 1",
        "SoundEngine::SetListenerPipeline(1, 1, 1) -> 1",
        "MotionEngine::AddPlayerMotionDevice(1, 0, 406) -> 1",
        "MotionEngine::SetPlayerListener(1, 2) -> 1",
        "SoundEngine::SetListenerPipeline(2, 1, 1) -> 1",
        "MotionEngine::AddPlayerMotionDevice(2, 0, 406) -> 1",
        "MotionEngine::SetPlayerListener(2, 3) -> 1",
        "SoundEngine::SetListenerPipeline(3, 1, 1) -> 1",
        "MotionEngine::AddPlayerMotionDevice(3, 0, 406) -> 1",
        "MotionEngine::SetPlayerListener(3, 4) -> 1",
        "SoundEngine::SetListenerPipeline(4, 1, 1) -> 1",
        "SoundEngine::SetActiveListeners(4, 0xFF) -> 1",
    };
    // The prefixes leave out pool creation and file opening, which would interleave with these
    // lines; both are checked separately below.
    EXPECT_EQ(JournalCalls({"MemoryMgr::Init", "StreamMgr::", "BlockingIoHook::Init", "BlockingIoHook::SetBasePath", "SoundEngine::",
                            "MusicEngine::", "MotionEngine::"}),
              expected);
    // The base path "../" is put in front of the bank's name. It works because the fixture's
    // working directory is Run, next to SoundBanks.
    EXPECT_TRUE(JournalHas("BlockingIoHook::Open(\"../SoundBanks/Init.bnk\") -> 1"));
    EXPECT_FALSE(JournalHas("PostEvent")) << "nothing is muted by the configuration";
    EXPECT_EQ(JournalCount("MemoryMgr::CreatePool("), 5);

    Sound::ClearJournal();
    m_audio->ShutDown();
    EXPECT_EQ(JournalCalls({"MusicEngine::Term", "SoundEngine::Term", "StreamManager::Destroy", "MemoryMgr::Term"}),
              (std::vector<std::string>{"MusicEngine::Term()", "SoundEngine::Term()", "StreamManager::Destroy()", "MemoryMgr::Term()"}));
    EXPECT_FALSE(Sound::SoundEngine::IsInitialized());
    // No pools left means that what start-up and the banks took was given back before the memory
    // manager ended.
    EXPECT_EQ(Sound::MemoryMgr::NumPools(), 0u);
    EXPECT_EQ(JournalCount("MemoryMgr::DestroyPool("), 5) << "the I/O buffer, the voices and the three banks with media";
  }

  // FailNextCall makes one named step fail, and start-up must then report it and not reach the
  // following step. Bank loading is still attempted afterwards, and the half-started system must
  // survive a post, a render and a shut-down.
  TEST_F(AudioSuperSystemTest, EachStartUpStepThatFailsIsReportedAndTheRestAreSkipped)
  {
    // The last row has no later step to name, so its notReached is the step's own success line.
    // The two engine steps share one message, so only the journal tells them apart.
    struct Case
    {
      const char* step;
      const char* message;
      const char* notReached;  // the next step's journal line
    } cases[] = {
        {"MemoryMgr::Init", "Could not create the memory manager.", "StreamMgr::Create"},
        {"StreamMgr::Create", "Could not create the Streaming Manager.", "BlockingIoHook::Init() -> 1"},
        {"StreamMgr::CreateDevice", "Could not create the streaming device and Low-Level I/O System.", "SoundEngine::Init"},
        {"SoundEngine::Init", "Could not initialize the Sound Engine.", "MusicEngine::Init"},
        {"MusicEngine::Init", "Could not initialize the Sound Engine.", "MusicEngine::Init() -> 1"},
    };
    StartAudio();  // builds the configuration object once
    m_audio->ShutDown();
    for (const Case& c : cases)
    {
      Sound::ClearJournal();
      // The failure is armed after the journal is cleared and just before StartUp, so it hits this
      // start-up's first call of that step.
      Sound::FailNextCall(c.step);
      // StartUp is called directly because StartAudio would build another configuration object
      // each round.
      m_audio->StartUp(m_configuration);
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::AudioMethods::InitAudio", c.message)) << c.step;
      EXPECT_FALSE(JournalHas(c.notReached)) << c.step;
      EXPECT_TRUE(JournalHas("SoundEngine::LoadBank(\"SoundBanks/MusicBank.bnk\")")) << "start-up goes on";
      m_audio->PlaySoundDirect("Beep");
      Render();
      m_audio->ShutDown();
      // Whatever the failed start-up did create must be gone, otherwise the next case would start
      // from leftovers.
      EXPECT_EQ(Sound::MemoryMgr::NumPools(), 0u) << c.step;
      EXPECT_EQ(Sound::StreamManager::m_pStreamMgr, nullptr) << c.step;
    }
  }

  // SetUp calls the virtual WriteBanks before the systems exist, so the bank is already absent
  // when the test starts the audio.
  class WithoutInitBank : public AudioFixture
  {
  protected:
    void WriteBanks() override { WriteStandardBanks(m_base + "SoundBanks/", false); }
  };

  // GameplaySound and MenuSound play on the SFX bus that Init.bnk defines, so they are not even
  // tried. MotionBank and MusicBank declare their own buses and load without it.
  TEST_F(WithoutInitBank, TheBanksThatBuildOnItAreSkippedTheOthersLoad)
  {
    StartAudio();
    EXPECT_TRUE(JournalHas("BlockingIoHook::Open(\"../SoundBanks/Init.bnk\") -> 6"));
    EXPECT_FALSE(JournalHas("GameplaySound.bnk"));
    EXPECT_FALSE(JournalHas("MenuSound.bnk"));
    EXPECT_TRUE(JournalHas("SoundEngine::LoadBank(\"SoundBanks/MotionBank.bnk\") -> 1"));
    EXPECT_TRUE(JournalHas("SoundEngine::LoadBank(\"SoundBanks/MusicBank.bnk\") -> 1"));
  }

  // The flags in AudioConfig and the buses in the engine are separate state. Mute and UnMute calls
  // change the bus only; the toggles flip the flag and post the event that matches its new value.
  TEST_F(AudioSuperSystemTest, TheConfigurationsMuteFlagsArePostedOnceAndOnlyTheTogglesChangeThem)
  {
    StartAudio("MuteConfig.xml");
    EXPECT_EQ(JournalCount("PostEvent(\"MuteAllSound\", 4)"), 1);
    EXPECT_EQ(JournalCount("PostEvent(\"MuteAllMusic\", 4)"), 1);
    // Posted events act on the buses when the engine renders, so each bus check follows a Render.
    Render();
    EXPECT_TRUE(Sound::SoundEngine::IsBusMuted("SFX"));
    EXPECT_TRUE(Sound::SoundEngine::IsBusMuted("Music"));
    auto* config = static_cast<GameObjectComposition*>(m_configuration.Get())->FindComponent<AudioConfig>();
    ASSERT_NE(config, nullptr);

    m_audio->UnMuteSound();
    Render();
    EXPECT_FALSE(Sound::SoundEngine::IsBusMuted("SFX"));
    EXPECT_TRUE(config->muteSound) << "only the toggles change the flags";
    // The flag is still true after UnMuteSound, so the toggle turns it false and posts the unmute
    // event again. That is why the count is 2 although the bus was already unmuted.
    m_audio->ToggleMuteSound();
    EXPECT_FALSE(config->muteSound);
    EXPECT_EQ(JournalCount("PostEvent(\"UnMuteAllSound\", 4)"), 2);
    m_audio->ToggleMuteSound();
    EXPECT_TRUE(config->muteSound);
    Render();
    EXPECT_TRUE(Sound::SoundEngine::IsBusMuted("SFX"));

    m_audio->ToggleMuteMusic();
    EXPECT_FALSE(config->muteMusic);
    Render();
    EXPECT_FALSE(Sound::SoundEngine::IsBusMuted("Music"));
    // A direct call again: the bus is muted while the flag keeps the false that the toggle left.
    m_audio->MuteMusic();
    Render();
    EXPECT_TRUE(Sound::SoundEngine::IsBusMuted("Music"));
    EXPECT_FALSE(config->muteMusic);
  }

  // This configuration object is valid but carries only a Transform, so start-up succeeds and the
  // toggles have no flag to flip. Each gives a level 0 report and posts nothing.
  TEST_F(AudioSuperSystemTest, WithoutAnAudioConfigTheTogglesReportAndDoNothing)
  {
    StartAudio("NoAudioConfig.xml");
    Sound::ClearJournal();
    m_audio->ToggleMuteSound();
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::AudioSuperSystem::ToggleMuteSound", "no AudioConfig"));
    m_audio->ToggleMuteMusic();
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::AudioSuperSystem::ToggleMuteMusic", "no AudioConfig"));
    EXPECT_FALSE(JournalHas("PostEvent"));
  }

  // A playing id of 0 marks the failed post and triggers a second post, "silence", on the same
  // object 4. A known event produces no such second post.
  TEST_F(AudioSuperSystemTest, AnEventTheBanksDoNotDefinePostsSilenceOnTheOwnObject)
  {
    StartAudio();
    Sound::ClearJournal();
    m_audio->PlaySoundDirect("NoSuchSound");
    ASSERT_EQ(Sound::Journal().size(), 2u);
    EXPECT_EQ(Sound::Journal()[0], "SoundEngine::PostEvent(\"NoSuchSound\", 4) -> 0");
    EXPECT_EQ(Sound::Journal()[1].find("SoundEngine::PostEvent(\"silence\", 4) -> "), 0u);
    // The fallback itself must succeed, so its playing id must not be 0.
    EXPECT_EQ(Sound::Journal()[1].find("-> 0"), std::string::npos);
    Sound::ClearJournal();
    m_audio->PlaySoundDirect("Beep");
    EXPECT_FALSE(JournalHas("silence"));
    Render();
    EXPECT_EQ(m_output.Voices().size(), 1u);
  }

  // The event is posted on the system's own object, whose mask covers all listeners, so the four
  // pads respond together. An unknown rumble is reported.
  TEST_F(AudioSuperSystemTest, PlayMotionDirectRumblesEveryPadAndReportsAnUnknownEvent)
  {
    StartAudio();
    m_audio->PlayMotionDirect("Rumble");
    Render();
    for (unsigned pad = 0; pad < 4; ++pad)
      EXPECT_EQ(m_rumble.Current(pad).left, 65535) << pad;
    // The effect lasts 200 ms, so another 0.25 s is enough to bring the motors back to 0.
    Render(0.25);
    for (unsigned pad = 0; pad < 4; ++pad)
      EXPECT_EQ(m_rumble.Current(pad).left, 0) << pad;
    m_audio->PlayMotionDirect("NoSuchRumble");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::AudioSuperSystem::PlayMotionDirect", "Invalid playing ID on PlayMotionDirect."));
  }

  // Each event carries its target object, here the system's own id 4, and is dispatched on the
  // Core under the name the system listens for.
  TEST_F(AudioSuperSystemTest, EventsSentThroughTheCoreReachTheEngine)
  {
    StartAudio();
    m_audio->PlaySoundDirect("Beep");
    Render();
    Sound::ClearJournal();
    PlaySoundEvent play("MenuBeep", 4);
    m_core->DispatchEvent("PlaySoundEvent", &play, 0.0f);
    // Loudness acts on the SFX bus that the sounds here play on, so the value 0 also lowers the
    // Beep that was already playing.
    UpdateRTPCEvent rtpc("Loudness", 0.0f, 4);
    m_core->DispatchEvent("UpdateRTPC", &rtpc, 0.0f);
    PostSoundTriggerEvent trigger("Hit", 4);
    m_core->DispatchEvent("PostSoundTrigger", &trigger, 0.0f);
    PlaySoundEvent unknown("Nope", 4);
    m_core->DispatchEvent("PlaySoundEvent", &unknown, 0.0f);
    EXPECT_TRUE(JournalHas("PostEvent(\"MenuBeep\", 4) -> "));
    EXPECT_TRUE(JournalHas("SetRTPCValue(\"Loudness\", 0, 4, 0, linear) -> 1"));
    EXPECT_TRUE(JournalHas("PostTrigger(\"Hit\", 4) -> 1"));
    EXPECT_TRUE(JournalHas("PostEvent(\"silence\", 4)"));
    Render();
    // "Nope" ends as silence, which adds no voice.
    ASSERT_EQ(m_output.Voices().size(), 3u) << "Beep, MenuBeep and the trigger's Beep";
    for (const auto& [handle, voice] : m_output.Voices())
      EXPECT_NEAR(voice.settings.gain, 0.1f, 1e-6) << "the curve's -20 dB at 0";
  }

  // Calls go by method name with an argument array and a count, as a script call would, and must
  // have the same effect as the direct ones.
  TEST_F(AudioSuperSystemTest, TheScriptMethodsReachTheEngineByReflection)
  {
    StartAudio();
    m_audio->PlaySoundDirect("Beep");
    Render();
    const HashString loudness("Loudness");
    const float value = 0.5f;
    const unsigned object = 4;
    const VariantRef rtpc[] = {VariantRef::Of(loudness), VariantRef::Of(value), VariantRef::Of(object)};
    ASSERT_TRUE(CallReflectedMethod(*m_audio, "UpdateRTPCDirect", rtpc, 3));
    Render();
    ASSERT_EQ(m_output.Voices().size(), 1u);
    // Loudness 0.5 lies halfway between -20 dB at 0 and 0 dB at 1. That is -10 dB, and 10^(-10/20)
    // = 10^-0.5, about 0.316.
    EXPECT_NEAR(m_output.Voices().begin()->second.settings.gain, std::pow(10.0f, -0.5f), 1e-5);

    const HashString mood("Mood"), tense("Tense");
    const VariantRef state[] = {VariantRef::Of(mood), VariantRef::Of(tense)};
    ASSERT_TRUE(CallReflectedMethod(*m_audio, "SetSoundState", state, 2));
    Render();
    EXPECT_EQ(Sound::SoundEngine::GetState("Mood"), "Tense");

    const HashString hit("Hit");
    const VariantRef trigger[] = {VariantRef::Of(hit), VariantRef::Of(object)};
    ASSERT_TRUE(CallReflectedMethod(*m_audio, "PostSoundTriggerDirect", trigger, 2));
    // The Hit trigger posts Beep, which adds a second voice to the one already playing.
    Render();
    EXPECT_EQ(m_output.Voices().size(), 2u);
    ASSERT_TRUE(CallReflectedMethod(*m_audio, "StopAllGameSound", nullptr, 0));
    Render();
    EXPECT_TRUE(m_output.Voices().empty());
    for (const char* method : {"PlayMotionDirect", "MuteMusic", "UnMuteMusic", "ToggleMuteMusic", "MuteSound", "UnMuteSound",
                               "ToggleMuteSound"})
      EXPECT_NE(GetMeta<AudioSuperSystem>()->GetMember(method), nullptr) << method;
    EXPECT_NE(GetMeta<Core>()->GetMember("AudioSuperSystem"), nullptr) << "scripts reach it through the Core";
  }

  // The callbacks are free functions without a system argument, so the effect on the "Game" bus
  // shows that they reach the running system. A paused voice stays in the output but does not
  // advance.
  TEST_F(AudioSuperSystemTest, TheErrorBoxCallbacksPauseAndResumeTheGamesSound)
  {
    StartAudio();
    m_audio->PlaySoundDirect("Beep");
    Render();
    PauseGameForErrorBox();
    Render(0.3);
    EXPECT_TRUE(Sound::SoundEngine::IsBusPaused("Game"));
    ASSERT_EQ(m_output.Voices().size(), 1u);
    EXPECT_TRUE(m_output.Voices().begin()->second.paused);
    ResumeGameAfterError();
    Render(0.3);
    EXPECT_FALSE(Sound::SoundEngine::IsBusPaused("Game"));
    // Two renders of 0.3 s passed, but the first was spent paused, so the position is 0.3 and not
    // 0.6.
    EXPECT_NEAR(m_output.Voices().begin()->second.position, 0.3, 1e-9) << "only the time after the pause played";
  }

  // StartAudio is left out on purpose. The system has no object id yet, so the post goes to object
  // 0 and returns 0, and rendering returns 3 instead of 1.
  TEST_F(AudioSuperSystemTest, CallsBeforeStartUpFailCleanly)
  {
    m_audio->PlaySoundDirect("PauseAllGameSound");
    m_audio->UpdateRTPCDirect("Loudness", 1.0f, 4);
    m_audio->SetSoundState("Mood", "Calm");
    m_audio->MuteSound();
    Render();
    m_audio->PlayMotionDirect("Rumble");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::AudioSuperSystem::PlayMotionDirect", "Invalid playing ID"));
    EXPECT_TRUE(JournalHas("SoundEngine::PostEvent(\"PauseAllGameSound\", 0) -> 0"));
    EXPECT_TRUE(JournalHas("SoundEngine::RenderAudio() -> 3"));
    m_audio->ShutDown();  // never started: nothing to take down
    EXPECT_FALSE(JournalHas("Term"));
  }

  // The newest instance becomes the global one. Deleting it sets the pointer to null; it does not
  // go back to m_audio, although that object still exists.
  TEST_F(AudioSuperSystemTest, ASecondInstanceIsReportedAndTakesOver)
  {
    EXPECT_EQ(AudioSuperSystem::GetInstance(), m_audio);
    AudioSuperSystem* second = GF_NEW(AudioSuperSystem)();
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::AudioSuperSystem::AudioSuperSystem", "AudioSuperSystem already created."));
    EXPECT_EQ(AudioSuperSystem::GetInstance(), second);
    GF_DELETE(second);
    EXPECT_EQ(AudioSuperSystem::GetInstance(), nullptr);
  }

  namespace
  {
    // Counts what reaches the published allocator.
    class CountingAllocator final : public GlobalAllocator
    {
    public:
      // Serves both hooks in the test below; the alignment and call-site arguments are ignored and
      // the request goes straight to malloc.
      void* Allocate(std::size_t size, int, const FileLine*) override
      {
        ++m_allocations;
        return std::malloc(size);
      }
      void Free(void* memory) override
      {
        ++m_frees;
        std::free(memory);
      }
      int m_allocations = 0, m_frees = 0;
    };
  }

  // Swapping the published allocator shows that the pool hooks go through it. Each block is an
  // engine array whose count is its size in bytes, so 1000 bytes give a count of 1000.
  TEST(AudioHooks, PoolsAreEngineArraysAlignedForTheSoundLayerAndFreedThroughTheArrayFree)
  {
    GlobalAllocator* engine = GetGlobalAllocator();
    CountingAllocator counting;
    SetGlobalAllocator(&counting);
    void* pool = AudioAllocHook(1000);
    void* other = AudioAllocHook(24);
    ASSERT_TRUE(pool && other);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool) % 16, 0u);
    EXPECT_EQ(ArrayCount(pool), 1000u);
    // Touches the last byte of the pool, to show that the full requested size is usable behind the
    // array's header.
    static_cast<unsigned char*>(pool)[999] = 1;
    AudioFreeHook(pool);
    AudioFreeHook(other);
    // Freeing null must do nothing, which the count of two frees confirms.
    AudioFreeHook(nullptr);
    // The counting allocator lives on this test's stack, so the published pointer must not outlast
    // it.
    SetGlobalAllocator(engine);
    EXPECT_EQ(counting.m_allocations, 2);
    EXPECT_EQ(counting.m_frees, 2);
    EXPECT_EQ(AudioAllocHook(0), nullptr);

    void* pages = AudioVirtualAllocHook(nullptr, 4096, 0x3000, 0x04);
    ASSERT_NE(pages, nullptr);
    AudioVirtualFreeHook(pages, 0, 0x8000);
  }

  // Next returns the current value and then advances, while Peek looks without advancing: after 4
  // and 5 are handed out, Peek shows 6. The closing reset leaves the counter at its start for
  // later tests.
  TEST(AudioObjectIds, TheCounterStartsAtFourAndCountsUp)
  {
    ResetAudioObjectIds();
    EXPECT_EQ(NextAudioObjectId(), 4u);
    EXPECT_EQ(NextAudioObjectId(), 5u);
    EXPECT_EQ(PeekAudioObjectId(), 6u);
    ResetAudioObjectIds();
  }
}
