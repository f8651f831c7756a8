/*
 * Drives the sound engine through its public calls and checks what arrives at a recording audio
 * output, at the rumble pads and in the journal. Most tests share a fixture that writes two WAV
 * files, loads one text bank and registers one game object. Posted events and changed settings
 * wait in a queue until Render, so a test posts, renders and then looks at the voices. The step
 * passed to Render is the time that passes, which makes positions and endings exact. The last
 * tests run without the fixture: they cover the journal's limit, calls on an engine that is down,
 * and a complete start and stop by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "SoundTestSupport.h"

namespace SoundTest
{
  using namespace Sound;

  namespace
  {
    // SFX and Motion hang below Game, while Music hangs directly below Master, so the Game events
    // must leave Tune alone. A bus stands before the lines that name it, because a bank naming a
    // bus not yet loaded is refused. Loudness acts on SFX alone, and of the two moods just Tense
    // has an event.
    const char* kTestBank =
        "GFBANK 1\n"
        "bank Test\n"
        "bus Master\n"
        "bus Game parent=Master\n"
        "bus SFX parent=Game\n"
        "bus Motion parent=Game\n"
        "bus Music parent=Master volume=-6\n"
        "event silence\n"
        "event Beep play file=beep.wav bus=SFX\n"
        "event Tune play file=tune.wav bus=Music loop=1\n"
        "event Far play file=beep.wav bus=SFX maxdist=100\n"
        "event MuteSFX mute bus=SFX\n"
        "event UnMuteSFX unmute bus=SFX\n"
        "event PauseGame pause bus=Game\n"
        "event ResumeGame resume bus=Game\n"
        "event StopGame stop bus=Game\n"
        "event Rumble motion bus=Motion low=1 high=0.5 ms=200\n"
        "rtpc Loudness volume 0:-20 1:0 bus=SFX\n"
        "rtpc Speed pitch 0:1 10:2\n"
        "stategroup Mood Calm Tense\n"
        "onstate Mood Tense post=Tune\n"
        "trigger Hit post=Beep\n";

    constexpr GameObjectId kObject = 4;
  }

  // The beep lasts 1 second and the tune 0.5, and the tests on play positions and loops count on
  // these lengths.
  class SoundEngineTest : public EngineFixture
  {
  protected:
    void SetUp() override
    {
      EngineFixture::SetUp();
      // Both WAV files must be in place before the bank loads, as a bank naming a file that cannot
      // be read fails as a whole.
      WriteFile(m_base + "beep.wav", MakeWav(1.0));
      WriteFile(m_base + "tune.wav", MakeWav(0.5));
      ASSERT_EQ(LoadBankText("Test.bnk", kTestBank), kSuccess);
      ASSERT_EQ(SoundEngine::RegisterGameObj(kObject), kSuccess);
    }
  };

  // A refused post returns 0, and an accepted one gets an id of its own. "silence" earns an id
  // without a voice, so three accepted posts leave two voices.
  TEST_F(SoundEngineTest, AnUnknownEventOrAnUnregisteredObjectPlaysNothing)
  {
    EXPECT_EQ(SoundEngine::PostEvent("NoSuchEvent", kObject), 0u);
    EXPECT_EQ(SoundEngine::PostEvent("Beep", 99), 0u);
    EXPECT_EQ(SoundEngine::PostEvent(nullptr, kObject), 0u);
    const PlayingId first = SoundEngine::PostEvent("Beep", kObject);
    const PlayingId second = SoundEngine::PostEvent("beep", kObject);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u) << "names are matched without case";
    EXPECT_NE(first, second);
    EXPECT_NE(SoundEngine::PostEvent("silence", kObject), 0u) << "defined, plays nothing";
    Render();
    EXPECT_EQ(m_output.Voices().size(), 2u);
    // Finding the text at position 0 makes this a check of the line's beginning. The playing id
    // after the arrow is left open.
    EXPECT_EQ(Journal().back().find("SoundEngine::PostEvent(\"silence\", 4) -> "), 0u);
  }

  // The getters keep returning the old values until RenderAudio works through the queue, and it
  // does so in the order of the calls. The mute was queued ahead of the beep, so the voice already
  // starts at gain 0.
  TEST_F(SoundEngineTest, NothingChangesBeforeRenderAudio)
  {
    SoundPosition moved;
    moved.position = Vector{1, 2, 3};
    SoundEngine::SetPosition(kObject, moved);
    SoundEngine::SetActiveListeners(kObject, 0xFF);
    SoundEngine::PostEvent("MuteSFX", kObject);
    SoundEngine::PostEvent("Beep", kObject);
    SoundPosition now;
    ASSERT_TRUE(SoundEngine::GetPosition(kObject, now));
    EXPECT_EQ(now.position.x, 0.0f);
    EXPECT_EQ(SoundEngine::GetActiveListeners(kObject), 0x01u);
    EXPECT_FALSE(SoundEngine::IsBusMuted("SFX"));
    EXPECT_TRUE(m_output.Voices().empty());
    Render();
    ASSERT_TRUE(SoundEngine::GetPosition(kObject, now));
    EXPECT_EQ(now.position.z, 3.0f);
    EXPECT_EQ(SoundEngine::GetActiveListeners(kObject), 0xFFu);
    EXPECT_TRUE(SoundEngine::IsBusMuted("SFX"));
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_EQ(OnlyVoice()->settings.gain, 0.0f) << "the mute came first";
  }

  TEST_F(SoundEngineTest, MuteAndUnmuteOfABusSilenceAndRestoreItsVoicesOnly)
  {
    SoundEngine::PostEvent("Beep", kObject);
    SoundEngine::PostEvent("Tune", kObject);
    Render();
    ASSERT_EQ(m_output.Voices().size(), 2u);
    // Reads the gains anew on each call, since Render changes them. Voices come in the order they
    // were started: index 0 is Beep, index 1 is Tune.
    auto gains = [&] {
      std::vector<float> out;
      for (const auto& [handle, voice] : m_output.Voices())
        out.push_back(voice.settings.gain);
      return out;
    };
    // -6 dB as a linear factor, 10^(-0.3), about 0.501.
    const float music = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_FLOAT_EQ(gains()[0], 1.0f);
    EXPECT_FLOAT_EQ(gains()[1], music) << "the bus's own volume";
    SoundEngine::PostEvent("MuteSFX", kObject);
    Render();
    // A muted voice stays in the table at gain 0, and that lets the unmute bring it back.
    EXPECT_EQ(gains()[0], 0.0f);
    EXPECT_FLOAT_EQ(gains()[1], music);
    SoundEngine::PostEvent("UnMuteSFX", kObject);
    Render();
    EXPECT_FLOAT_EQ(gains()[0], 1.0f);
  }

  // Elapsed time is credited to a voice before the queued events of that render take effect. The
  // pause is posted ahead of Render(0.1), yet the position still moves from 0.25 to 0.35 and then
  // holds through a whole second of rendering.
  TEST_F(SoundEngineTest, PauseAndResumeKeepThePlayPosition)
  {
    SoundEngine::PostEvent("Beep", kObject);
    Render();
    Render(0.25);
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_NEAR(OnlyVoice()->position, 0.25, 1e-9);
    SoundEngine::PostEvent("PauseGame", kObject);  // SFX sits below Game
    Render(0.1);
    EXPECT_TRUE(OnlyVoice()->paused);
    const double held = OnlyVoice()->position;
    EXPECT_NEAR(held, 0.35, 1e-9) << "time up to the pause counts";
    Render(0.5);
    Render(0.5);
    EXPECT_EQ(OnlyVoice()->position, held);
    SoundEngine::PostEvent("ResumeGame", kObject);
    // Applies the resume without letting time pass, so the next step of 0.2 counts in full.
    Render();
    EXPECT_FALSE(OnlyVoice()->paused);
    Render(0.2);
    EXPECT_NEAR(OnlyVoice()->position, held + 0.2, 1e-9);
    // The voice stands at 0.55, and one more second carries it past the end of the 1-second beep.
    // It must then leave both the output and the engine's own count.
    Render(1.0);
    EXPECT_EQ(OnlyVoice(), nullptr) << "played to its end";
    EXPECT_EQ(SoundEngine::PlayingVoiceCount(), 0u);
  }

  // A pause belongs to the bus and not just to the voices playing at the time: the beep is
  // created, but held at position 0.
  TEST_F(SoundEngineTest, AVoicePostedOnAPausedBusWaitsAndStopEndsTheBusesVoices)
  {
    SoundEngine::PostEvent("PauseGame", kObject);
    SoundEngine::PostEvent("Beep", kObject);
    SoundEngine::PostEvent("Tune", kObject);
    Render();
    Render(0.2);
    ASSERT_EQ(m_output.Voices().size(), 2u);
    // The first voice is the beep, which was posted first.
    EXPECT_TRUE(m_output.Voices().begin()->second.paused);
    EXPECT_EQ(m_output.Voices().begin()->second.position, 0.0);
    SoundEngine::PostEvent("StopGame", kObject);
    Render();
    ASSERT_EQ(m_output.Voices().size(), 1u) << "the music is not below Game";
    EXPECT_TRUE(m_output.Voices().begin()->second.settings.loop);
  }

  // The curve gives decibels, interpolated between its points and held at its ends. A value of 0.5
  // gives -10 dB, a gain of about 0.316, while -3 and 7 read as the end points, -20 dB (0.1) and 0
  // dB (1). The value is set for one object, so the same event on object 5 must keep gain 1.
  TEST_F(SoundEngineTest, AParameterCurveChangesTheGainOfTheObjectsVoicesOnItsBus)
  {
    ASSERT_EQ(SoundEngine::RegisterGameObj(5), kSuccess);
    SoundEngine::PostEvent("Beep", kObject);
    SoundEngine::PostEvent("Beep", 5);
    Render();
    struct Case
    {
      float value, gain;
    } cases[] = {{0.0f, 0.1f}, {0.5f, std::pow(10.0f, -0.5f)}, {1.0f, 1.0f}, {-3.0f, 0.1f}, {7.0f, 1.0f}};
    for (const Case& c : cases)
    {
      ASSERT_EQ(SoundEngine::SetRTPCValue("Loudness", c.value, kObject, 0, Curve::Linear), kSuccess);
      Render();
      const auto& voices = m_output.Voices();
      EXPECT_NEAR(voices.begin()->second.settings.gain, c.gain, 1e-5) << c.value;
      EXPECT_FLOAT_EQ(std::next(voices.begin())->second.settings.gain, 1.0f) << "another object's voice is untouched";
    }
    // Half way from 0:1 to 10:2, hence a pitch of 1.5. This curve names no bus and still reaches
    // the voice.
    ASSERT_EQ(SoundEngine::SetRTPCValue("Speed", 5.0f, kObject), kSuccess);
    Render();
    EXPECT_FLOAT_EQ(m_output.Voices().begin()->second.settings.pitch, 1.5f);
    EXPECT_EQ(SoundEngine::SetRTPCValue("NoSuchParameter", 1.0f, kObject), kIdNotFound);
    EXPECT_EQ(SoundEngine::SetRTPCValue("Loudness", 1.0f, 99), kIdNotFound);
  }

  // The object sits at (30, 40, 0), a distance of 50. With a reach of 100 the gain falls linearly
  // to 0.5. A scale of 0.5 cuts the reach of the voice already playing to 50, which puts the
  // object right at the edge, where the gain is 0.
  TEST_F(SoundEngineTest, PlacedVoicesFollowTheirObjectAndItsAttenuationScale)
  {
    SoundPosition place;
    place.position = Vector{30, 40, 0};
    SoundEngine::SetPosition(kObject, place);
    SoundEngine::PostEvent("Far", kObject);
    Render();
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_TRUE(OnlyVoice()->settings.positional);
    EXPECT_FLOAT_EQ(OnlyVoice()->settings.maxDistance, 100.0f);
    EXPECT_NEAR(HeadlessOutput::HeardGain(OnlyVoice()->settings), 0.5f, 1e-6) << "50 of 100 units away";
    SoundEngine::SetAttenuationScalingFactor(kObject, 0.5f);
    Render();
    EXPECT_FLOAT_EQ(OnlyVoice()->settings.maxDistance, 50.0f);
    EXPECT_EQ(HeadlessOutput::HeardGain(OnlyVoice()->settings), 0.0f);
    // A scale of 0 would leave no reach at all, and it is refused.
    EXPECT_EQ(SoundEngine::SetAttenuationScalingFactor(kObject, 0.0f), kInvalidParameter);
  }

  // The mask has one bit for each listener, and listener 0 is the one whose audio counts here.
  // 0x04 names listener 2 alone, so no voice is made. In the second half the object does reach
  // listener 0, but its audio flag is off.
  TEST_F(SoundEngineTest, AVoiceIsHeardOnlyWhenTheObjectReachesTheAudioListener)
  {
    SoundEngine::SetActiveListeners(kObject, 0x04);
    SoundEngine::PostEvent("Beep", kObject);
    Render();
    EXPECT_TRUE(m_output.Voices().empty());
    SoundEngine::SetActiveListeners(kObject, 0x01);
    SoundEngine::SetListenerPipeline(0, false, true);
    SoundEngine::PostEvent("Beep", kObject);
    Render();
    EXPECT_TRUE(m_output.Voices().empty()) << "the audio listener's audio is off";
  }

  // Motor speeds are the event's 0 to 1 scaled to 65535, so low=1 gives 65535 and high=0.5 gives
  // 32767.5, rounded to 32768. Listener n drives pad n - 1, which is why bit 0x04 ends up at pad
  // 1.
  TEST_F(SoundEngineTest, MotionReachesThePadsOfTheListenersTheObjectIsHeardBy)
  {
    SetUpMotion();
    SoundEngine::SetActiveListeners(kObject, kAllListeners);
    SoundEngine::PostEvent("Rumble", kObject);
    Render();
    for (unsigned pad = 0; pad < 4; ++pad)
    {
      EXPECT_EQ(m_rumble.Current(pad).left, 65535) << pad;
      EXPECT_EQ(m_rumble.Current(pad).right, 32768) << pad;
    }
    EXPECT_TRUE(m_output.Voices().empty()) << "motion is not audio";
    Render(0.1);
    EXPECT_EQ(m_rumble.Calls().size(), 4u) << "unchanged speeds are not sent again";
    // This step reaches the 200 ms of the event, and the motors have to be sent a stop.
    Render(0.1);
    for (unsigned pad = 0; pad < 4; ++pad)
      EXPECT_EQ(m_rumble.Current(pad).left, 0) << "ended after 200 ms";

    const std::size_t before = m_rumble.Calls().size();
    SoundEngine::SetActiveListeners(kObject, 0x04);  // listener 2: player 1
    SoundEngine::PostEvent("Rumble", kObject);
    Render();
    // One more call, and not four: the other pads keep their speed of 0 and are sent nothing.
    ASSERT_EQ(m_rumble.Calls().size(), before + 1);
    EXPECT_EQ(m_rumble.Calls().back().pad, 1u);

    SoundEngine::SetListenerPipeline(2, true, false);
    SoundEngine::PostEvent("Rumble", kObject);
    // The step of 0.5 s outlasts the earlier 200 ms rumble, so a speed of 0 shows that the new one
    // never reached the pad.
    Render(0.5);
    EXPECT_EQ(m_rumble.Current(1).left, 0) << "motion off on that listener";
  }

  // The strengths add up and are capped at full speed. The left motor gets 1 + 1, cut to 1, and
  // the right one 0.5 + 0.5, which is exactly 1.
  TEST_F(SoundEngineTest, TwoMotionVoicesOnOnePadAddUpToFullSpeed)
  {
    SetUpMotion();
    SoundEngine::SetActiveListeners(kObject, 0x02);
    SoundEngine::PostEvent("Rumble", kObject);
    SoundEngine::PostEvent("Rumble", kObject);
    Render();
    EXPECT_EQ(m_rumble.Current(0).left, 65535);
    EXPECT_EQ(m_rumble.Current(0).right, 65535);
    SoundEngine::PostEvent("PauseGame", kObject);
    // These 150 ms still count against the rumble before the pause holds it, leaving 50 ms. The
    // next step of 0.1 s passes while it is paused and uses none of that, so it is still running
    // after the resume.
    Render(0.15);
    EXPECT_EQ(m_rumble.Current(0).left, 0) << "a paused bus holds its rumble";
    SoundEngine::PostEvent("ResumeGame", kObject);
    Render(0.1);
    EXPECT_EQ(m_rumble.Current(0).left, 65535) << "resumed with time left";
  }

  // Unknown names and objects are reported at once by the return value, whereas the state itself
  // changes at the next render. Until then GetState returns the old value, which is empty as long
  // as no state was set.
  TEST_F(SoundEngineTest, TriggersAndStatesPostTheirEvents)
  {
    EXPECT_EQ(SoundEngine::PostTrigger("Hit", kObject), kSuccess);
    EXPECT_EQ(SoundEngine::PostTrigger("Miss", kObject), kIdNotFound);
    EXPECT_EQ(SoundEngine::PostTrigger("Hit", 99), kIdNotFound);
    Render();
    EXPECT_EQ(m_output.Voices().size(), 1u);
    EXPECT_EQ(SoundEngine::SetState("Mood", "Angry"), kIdNotFound);
    EXPECT_EQ(SoundEngine::SetState("Weather", "Calm"), kIdNotFound);
    EXPECT_EQ(SoundEngine::SetState("Mood", "Calm"), kSuccess);
    EXPECT_EQ(SoundEngine::GetState("Mood"), "");
    Render();
    EXPECT_EQ(SoundEngine::GetState("Mood"), "Calm");
    EXPECT_EQ(m_output.Voices().size(), 1u) << "Calm posts nothing";
    SoundEngine::SetState("Mood", "Tense");
    Render();
    EXPECT_EQ(m_output.Voices().size(), 2u);
    SoundEngine::SetState("Mood", "Tense");
    Render();
    EXPECT_EQ(m_output.Voices().size(), 2u) << "staying in a state posts nothing again";
  }

  TEST_F(SoundEngineTest, ABankThatFailsLeavesNothingLoaded)
  {
    // Taken after the fixture loaded its own bank, so the checks compare with that state and not
    // with zero.
    const unsigned pools = MemoryMgr::NumPools();
    const std::size_t buffers = m_output.BufferCount();
    struct Case
    {
      const char* text;
      const char* reason;
    } cases[] = {
        {"GFBANK 1\nbank B\nevent BadBus play file=beep.wav bus=Nowhere\n", "line 3: bus \"Nowhere\" is not loaded"},
        {"GFBANK 1\nbank B\nevent Ok play file=beep.wav bus=SFX\nevent Gone play file=gone.wav bus=SFX\n",
         "line 4: \"gone.wav\" cannot be read"},
        {"GFBANK 1\nbank B\nevent Ok play file=beep.wav bus=SFX\nevent NotWav play file=SoundBanks/Test.bnk bus=SFX\n",
         "\"SoundBanks/Test.bnk\": not a RIFF WAVE file"},
        {"GFBANK 1\nbank B\nbus SFX\n", "bus \"SFX\" is already loaded"},
        {"GFBANK 1\nbank B\nbus X parent=Y\n", "parent bus \"Y\" is not loaded"},
        {"GFBANK 1\nbank B\nevent Ok play file=beep.wav bus=SFX\nevent E explode\n", "line 4: unknown action"},
        {"GFBANK 1\nbank Test\n", nullptr},
    };
    for (const Case& c : cases)
    {
      const int result = LoadBankText("B.bnk", c.text);
      // The case without a reason reuses the name of the fixture's bank. It is refused with a code
      // of its own and so skips the other checks.
      if (!c.reason)
      {
        EXPECT_EQ(result, kBankAlreadyLoaded);
        continue;
      }
      EXPECT_EQ(result, kInvalidFile) << c.text;
      EXPECT_TRUE(JournalHas(c.reason)) << c.reason;
      EXPECT_EQ(SoundEngine::PostEvent("Ok", kObject), 0u) << "no event of a failed bank is kept";
      EXPECT_EQ(MemoryMgr::NumPools(), pools);
      EXPECT_EQ(m_output.BufferCount(), buffers);
    }
    EXPECT_EQ(LoadBankText("Missing/../Nope.bnk", "x"), kInvalidFile);
    BankId id = 0;
    EXPECT_EQ(SoundEngine::LoadBank("SoundBanks/NotThere.bnk", kDefaultPool, id), kFileNotFound);
    EXPECT_EQ(SoundEngine::LoadBank("SoundBanks/Test.bnk", 3, id), kInvalidParameter) << "only the default pool";
  }

  // An id turns into a file name in the base folder: bank 77 is 77.bnk and media 1234 is 1234.wem.
  // The length of 0.1 s shows that the voice plays the numbered file, as the fixture's sounds are
  // longer.
  TEST_F(SoundEngineTest, BanksAndMediaByIdAreReadFromTheirNumberedFiles)
  {
    WriteFile(m_base + "1234.wem", MakeWav(0.1));
    WriteFile(m_base + "77.bnk", "GFBANK 1\nbank Numbered\nevent Numbered play media=1234 bus=SFX\n");
    EXPECT_EQ(SoundEngine::LoadBank(77, kDefaultPool), kSuccess);
    EXPECT_TRUE(JournalHas("Open(\"" + m_base + "77.bnk\") -> 1"));
    EXPECT_TRUE(JournalHas("Open(\"" + m_base + "1234.wem\") -> 1"));
    EXPECT_NE(SoundEngine::PostEvent("Numbered", kObject), 0u);
    Render();
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_DOUBLE_EQ(OnlyVoice()->length, 0.1);
    EXPECT_EQ(SoundEngine::LoadBank(78, kDefaultPool), kFileNotFound);
  }

  // Nothing carries over to a new registration under the same id: its listener mask is back at the
  // default 0x01.
  TEST_F(SoundEngineTest, UnregisteringAnObjectRejectsItsLaterCalls)
  {
    EXPECT_EQ(SoundEngine::UnregisterGameObj(kObject), kSuccess);
    EXPECT_EQ(SoundEngine::UnregisterGameObj(kObject), kIdNotFound);
    EXPECT_EQ(SoundEngine::PostEvent("Beep", kObject), 0u);
    EXPECT_EQ(SoundEngine::SetPosition(kObject, SoundPosition{}), kIdNotFound);
    EXPECT_EQ(SoundEngine::SetActiveListeners(kObject, 1), kIdNotFound);
    EXPECT_EQ(SoundEngine::RegisterGameObj(kObject), kSuccess);
    EXPECT_EQ(SoundEngine::GetActiveListeners(kObject), 0x01u) << "a new registration starts afresh";
  }

  // 0.4 + 0.3 runs past the loop's 0.5 s and leaves 0.2. With the tune, 131 voices are asked for
  // and 128 fit, so the journal must show three refusals. They happen in the render, when the
  // voices are made, and not at the post.
  TEST_F(SoundEngineTest, ALoopingVoiceWrapsAndTheVoiceTableHasALimit)
  {
    SoundEngine::PostEvent("Tune", kObject);
    Render();
    Render(0.4);
    Render(0.3);
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_NEAR(OnlyVoice()->position, 0.2, 1e-9) << "0.7 s into a 0.5 s loop";
    for (int i = 0; i < 130; ++i)
      SoundEngine::PostEvent("Beep", kObject);
    Render();
    EXPECT_EQ(SoundEngine::PlayingVoiceCount(), 128u);
    EXPECT_EQ(m_output.Voices().size(), 128u);
    int refused = 0;
    for (const std::string& line : Journal())
      refused += line.rfind("RenderAudio: no free voice", 0) == 0 ? 1 : 0;
    EXPECT_EQ(refused, 3);
  }

  // The lower bound leaves open how many old lines are dropped at a time, as long as at least
  // 10000 stay. The newest line must survive.
  TEST(SoundJournal, KeepsTheNewestLinesWithinItsLimit)
  {
    ClearJournal();
    for (int i = 0; i < 25000; ++i)
      JournalLine("line %d", i);
    EXPECT_LE(Journal().size(), 20000u);
    EXPECT_GE(Journal().size(), 10000u);
    EXPECT_EQ(Journal().back(), "line 24999");
    ClearJournal();
    EXPECT_TRUE(Journal().empty());
  }

  // Runs without the fixture because no part of the engine may be up. The three Term calls must be
  // harmless here and write nothing, as the last journal line is still that of the refused Init.
  TEST(SoundEngineDown, CallsBeforeInitAndAfterTermFailCleanly)
  {
    ClearJournal();
    EXPECT_FALSE(SoundEngine::IsInitialized());
    EXPECT_EQ(SoundEngine::RegisterGameObj(4), kNotInitialized);
    EXPECT_EQ(SoundEngine::PostEvent("PauseAllGameSound", 4), 0u);
    EXPECT_EQ(SoundEngine::SetPosition(4, SoundPosition{}), kNotInitialized);
    EXPECT_EQ(SoundEngine::SetRTPCValue("x", 1.0f, 4), kNotInitialized);
    EXPECT_EQ(SoundEngine::SetState("a", "b"), kNotInitialized);
    EXPECT_EQ(SoundEngine::PostTrigger("t", 4), kNotInitialized);
    EXPECT_EQ(SoundEngine::SetListenerPipeline(0, true, true), kNotInitialized);
    EXPECT_EQ(SoundEngine::RenderAudio(), kNotInitialized);
    BankId id = 0;
    EXPECT_EQ(SoundEngine::LoadBank("SoundBanks/Init.bnk", kDefaultPool, id), kNotInitialized);
    EXPECT_EQ(MotionEngine::RegisterMotionDevice(0, 406, &CreateRumbleDevice), kNotInitialized);
    EXPECT_EQ(MotionEngine::AddPlayerMotionDevice(0, 0, 406), kNotInitialized);
    EXPECT_EQ(MusicEngine::Init(MusicEngine::InitSettings{}), kNotInitialized);
    EXPECT_EQ(SoundEngine::Init(InitSettings{}, PlatformInitSettings{}), kNotInitialized) << "needs memory and streaming";
    SoundEngine::Term();
    MusicEngine::Term();
    MemoryMgr::Term();
    EXPECT_EQ(Journal().back(), "SoundEngine::Init() -> 3");
  }

  // Brings the parts up in the order they depend on each other: memory hooks, memory manager,
  // stream manager, file hook, engine. They go down in reverse. The silent output still has to
  // load banks, accept events and count voices, so a machine without sound runs the same code.
  TEST(SoundEngineDown, ANoneOpeningDeviceFallsBackToTheSilentOutput)
  {
    // OpenAL Soft with only its wave writer and no file to write: no device opens.
    const std::string folder = ScratchFolder();
    WriteFile(folder + "alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=\n");
    setenv("ALSOFT_CONF", (folder + "alsoft.conf").c_str(), 1);
    // This variable takes precedence over the drivers line of the config file, so it must not be
    // set.
    unsetenv("ALSOFT_DRIVERS");
    ClearJournal();
    InstallCountingHooks();
    ASSERT_EQ(MemoryMgr::Init(MemoryMgr::Settings{}), kSuccess);
    ASSERT_NE(StreamMgr::Create(StreamMgrSettings{}), nullptr);
    BlockingIoHook hook;
    ASSERT_EQ(hook.Init(DeviceSettings{}, false), kSuccess);
    hook.SetBasePath(folder);
    WriteFile(folder + "beep.wav", MakeWav(0.1));
    WriteFile(folder + "B.bnk", "GFBANK 1\nbank B\nbus SFX\nevent Beep play file=beep.wav bus=SFX\n");
    EXPECT_EQ(SoundEngine::Init(InitSettings{}, PlatformInitSettings{}), kSuccess);
    EXPECT_STREQ(SoundEngine::GetOutput()->Name(), "headless");
    BankId id = 0;
    EXPECT_EQ(SoundEngine::LoadBank("B.bnk", kDefaultPool, id), kSuccess);
    SoundEngine::RegisterGameObj(4);
    EXPECT_NE(SoundEngine::PostEvent("Beep", 4), 0u);
    EXPECT_EQ(SoundEngine::RenderAudio(), kSuccess);
    EXPECT_EQ(SoundEngine::PlayingVoiceCount(), 1u);
    SoundEngine::Term();
    hook.Term();
    StreamManager::m_pStreamMgr->Destroy();
    MemoryMgr::Term();
    // Compared after the memory manager is down, when each block taken through the hooks should be
    // back.
    EXPECT_EQ(Counts().allocs, Counts().frees);
    unsetenv("ALSOFT_CONF");
  }
}
