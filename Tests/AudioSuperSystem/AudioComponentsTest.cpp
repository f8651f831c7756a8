/*
 * Tests the audio components against the headless engine, reading results from the sound journal,
 * the output's voices and the rumble calls. A typical case calls StartAudio, builds an object from
 * one of the fixture's documents and acts on the component found on it. Engine object ids come
 * from one shared counter: the system takes 4 at start-up, so the first component built afterwards
 * gets 5, and the expected strings rely on that. Posts are journalled at once, while voices and
 * listener masks are read after Render. The last test works without the fixture and registers and
 * releases its own types.
 */
#include <gtest/gtest.h>

#include "AudioSuperSystem/AudioComponents.h"
#include "AudioSuperSystem/AudioObjectIds.h"
#include "AudioTestSupport.h"
#include "Core/CoreEvents.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaRegistration.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundJournal.h"
#include "Support/GfTest.h"

namespace AudioTest
{
  using AudioComponentsTest = AudioFixture;

  namespace
  {
    // Returns null when the handle no longer resolves as well as when the component is absent. The
    // cast is unchecked, so pass only handles to game object compositions, such as those from
    // Build.
    template <typename T>
    T* Find(ObjectHandle object)
    {
      Object* found = object.Get();
      return found ? static_cast<GameObjectComposition*>(found)->FindComponent<T>() : nullptr;
    }
  }

  // The ids follow construction order. The system holds 4, the two speakers take 5 and 6, and the
  // three components of Ears.xml take 7, 8 and 9 in the order the document lists them.
  TEST_F(AudioComponentsTest, ComponentsBuiltAfterStartUpGetTheIdsAfterTheSystemsOwn)
  {
    StartAudio();
    const ObjectHandle first = Build("Speaker.xml");
    const ObjectHandle second = Build("Speaker.xml");
    ASSERT_TRUE(Find<SoundEmitterComponent>(first) && Find<SoundEmitterComponent>(second));
    EXPECT_EQ(Find<SoundEmitterComponent>(first)->m_AkID, 5u);
    EXPECT_EQ(Find<SoundEmitterComponent>(second)->m_AkID, 6u);
    EXPECT_EQ(JournalCount("RegisterGameObj(5) -> 1"), 1) << "registered once, by the constructor";
    EXPECT_TRUE(Sound::SoundEngine::IsGameObjectRegistered(6));
    const ObjectHandle ears = Build("Ears.xml");
    EXPECT_EQ(Find<SoundListenerComponent>(ears)->m_AkID, 7u);
    EXPECT_EQ(Find<MotionEmitterComponent>(ears)->m_AkID, 8u);
    EXPECT_EQ(Find<MotionListenerComponent>(ears)->m_AkID, 9u);
    EXPECT_TRUE(m_audio->GetSoundEmitters().empty()) << "components announce themselves on their space, not the Factory";
    EXPECT_TRUE(m_audio->GetSoundListeners().empty());
  }

  // The emitter's position is copied from the Transform at the moment of posting, so moving the
  // object shows up in the engine with the next post. The second half proves this happens even if
  // the event turns out to be unknown.
  TEST_F(AudioComponentsTest, PostSoundEventPlacesTheObjectThenPostsOnIt)
  {
    StartAudio();
    const ObjectHandle speaker = Build("Speaker.xml");
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(speaker);
    Transform* transform = Find<Transform>(speaker);
    ASSERT_TRUE(emitter && transform);
    transform->SetTranslation(Vector3(1.0f, 2.0f, 3.0f));
    Sound::ClearJournal();
    emitter->PostSoundEvent("Beep");
    // The three set-up calls must come before the post, so that the sound starts with the right
    // scaling, position and listeners. With the post itself that makes four journal lines.
    const std::vector<std::string> expected = {
        "SoundEngine::SetAttenuationScalingFactor(5, 0.001) -> 1",
        "SoundEngine::SetPosition(5, (1, 2, 3), 0xFF) -> 1",
        "SoundEngine::SetActiveListeners(5, 0xFF) -> 1",
    };
    ASSERT_EQ(Sound::Journal().size(), 4u);
    EXPECT_EQ(std::vector<std::string>(Sound::Journal().begin(), Sound::Journal().begin() + 3), expected);
    // The playing id after the arrow is not fixed by the test, so only the text before it is
    // compared, anchored at position 0.
    EXPECT_EQ(Sound::Journal()[3].find("SoundEngine::PostEvent(\"Beep\", 5) -> "), 0u);

    transform->SetTranslation(Vector3(-4.0f, 0.0f, 8.0f));
    Sound::ClearJournal();
    emitter->PostSoundEvent("NoSuchSound");
    // Index 1 is again the SetPosition line, after the scaling factor at index 0.
    EXPECT_EQ(Sound::Journal()[1], "SoundEngine::SetPosition(5, (-4, 0, 8), 0xFF) -> 1") << "moved first";
    // An event the banks do not define falls back to "silence", posted on the same object.
    EXPECT_TRUE(JournalHas("SoundEngine::PostEvent(\"silence\", 5)"));
    Render();
    Sound::SoundPosition position;
    ASSERT_TRUE(Sound::SoundEngine::GetPosition(5, position));
    EXPECT_EQ(position.position.z, 8.0f);
    EXPECT_FLOAT_EQ(Sound::SoundEngine::GetAttenuationScalingFactor(5), 0.001f);
  }

  TEST_F(AudioComponentsTest, PostSoundEventToListenerSetsTheMaskOfTheListenerAndKeepsItForOthers)
  {
    StartAudio();
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(Build("Speaker.xml"));
    ASSERT_NE(emitter, nullptr);
    // Listeners 1 to 4 select a single bit, 1 << listener: 2 gives 0x04 and 4 gives 0x10. Listener
    // 0 selects all eight bits. Values outside 0 to 4 leave the previous mask alone, so 7 still
    // shows 0x04, -1 still shows 0x02 and 5 still shows 0x10. The rows therefore depend on their
    // order.
    struct Case
    {
      int listener;
      uint32_t mask;
    } cases[] = {{2, 0x04}, {7, 0x04}, {0, 0xFF}, {1, 0x02}, {-1, 0x02}, {3, 0x08}, {4, 0x10}, {5, 0x10}, {2, 0x04}};
    for (const Case& c : cases)
    {
      emitter->PostSoundEventToListener("Beep", c.listener);
      Render();
      EXPECT_EQ(Sound::SoundEngine::GetActiveListeners(5), c.mask) << c.listener;
    }
    emitter->PostSoundEvent("Beep");
    Render();
    EXPECT_EQ(Sound::SoundEngine::GetActiveListeners(5), 0xFFu) << "PostSoundEvent sets it back to all";
  }

  // Start-up ties pad 1 to listener 2, so a post aimed at listener 2 reaches that pad alone.
  TEST_F(AudioComponentsTest, AListenerTwoEventRumblesOnlyPadOneAndPlaysNoAudio)
  {
    StartAudio();
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(Build("Speaker.xml"));
    ASSERT_NE(emitter, nullptr);
    emitter->PostSoundEventToListener("Rumble", 2);
    emitter->PostSoundEventToListener("Beep", 2);
    Render();
    ASSERT_EQ(m_rumble.Calls().size(), 1u);
    EXPECT_EQ(m_rumble.Calls()[0].pad, 1u);
    // The Rumble event has low=1 and high=0.5. Scaled to 65535 these give 65535 for the left motor
    // and 32767.5, rounded to 32768, for the right.
    EXPECT_EQ(m_rumble.Calls()[0].left, 65535);
    EXPECT_EQ(m_rumble.Calls()[0].right, 32768);
    EXPECT_TRUE(m_output.Voices().empty()) << "listener 2 is not the audio listener";
    // Listener 0 restores the full mask, which includes the audio listener, so the same event now
    // yields a voice.
    emitter->PostSoundEventToListener("Beep", 0);
    Render();
    EXPECT_EQ(m_output.Voices().size(), 1u);
  }

  // The parameter is set on object 5, the emitter's own id, not on the system's object 4. The
  // bank's curve maps Loudness 0 to -20 dB, and 10^(-20/20) is the gain of 0.1 expected at the
  // end.
  TEST_F(AudioComponentsTest, UpdateRTPCSetsTheParameterOnTheComponentsObject)
  {
    StartAudio();
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(Build("Speaker.xml"));
    ASSERT_NE(emitter, nullptr);
    emitter->PostSoundEvent("Beep");
    emitter->UpdateRTPC("Loudness", 0.0f);
    EXPECT_TRUE(JournalHas("SetRTPCValue(\"Loudness\", 0, 5, 0, linear) -> 1"));
    Render();
    ASSERT_EQ(m_output.Voices().size(), 1u);
    EXPECT_NEAR(m_output.Voices().begin()->second.settings.gain, 0.1f, 1e-6);
  }

  // Mute.xml has an emitter but no Transform. The failed lookup costs one report and the
  // SetPosition call, but the event is still posted.
  TEST_F(AudioComponentsTest, WithoutATransformTheLookupReportsAndTheObjectStaysWhereItWas)
  {
    StartAudio();
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(Build("Mute.xml"));
    ASSERT_NE(emitter, nullptr);
    Sound::ClearJournal();
    emitter->PostSoundEvent("Beep");
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("Transform"), std::string::npos) << reports[0].message;
    EXPECT_FALSE(JournalHas("SetPosition"));
    EXPECT_TRUE(JournalHas("PostEvent(\"Beep\", 5)"));
  }

  // Each dispatch hands over the same existing component, so the id and the system's maps show
  // whether a handler ran. A created event gives the component a fresh id and files it under that
  // id; a destroyed event takes it out and unregisters it.
  TEST_F(AudioComponentsTest, TheHandlersRunOnlyForEventsSentToTheFactory)
  {
    StartAudio();
    const ObjectHandle speaker = Build("Speaker.xml");
    SoundEmitterComponent* emitter = Find<SoundEmitterComponent>(speaker);
    ASSERT_NE(emitter, nullptr);
    ComponentLifetimeEvent event(m_level, emitter);
    // Sent to the space, the event does not reach the audio system: the map stays empty and the id
    // stays 5.
    m_level.Get()->DispatchEvent("SoundEmitterComponentCreated", &event, 0.0f);
    EXPECT_TRUE(m_audio->GetSoundEmitters().empty());
    EXPECT_EQ(emitter->m_AkID, 5u);

    // Sent to the Factory, the same event is handled, and the counter moves the emitter from 5 to
    // 6.
    m_factory->DispatchEvent("SoundEmitterComponentCreated", &event, 0.0f);
    EXPECT_EQ(emitter->m_AkID, 6u) << "a new id";
    EXPECT_TRUE(Sound::SoundEngine::IsGameObjectRegistered(6));
    ASSERT_EQ(m_audio->GetSoundEmitters().count(6), 1u);
    EXPECT_EQ(m_audio->GetSoundEmitters().find(6)->second, emitter);

    m_factory->DispatchEvent("SoundEmitterComponentDestroyed", &event, 0.0f);
    EXPECT_TRUE(m_audio->GetSoundEmitters().empty());
    EXPECT_FALSE(Sound::SoundEngine::IsGameObjectRegistered(6));

    MotionListenerComponent* listener = Find<MotionListenerComponent>(Build("Ears.xml"));
    ComponentLifetimeEvent other(m_level, listener);
    m_factory->DispatchEvent("MotionListenerComponentCreated", &other, 0.0f);
    EXPECT_EQ(m_audio->GetMotionListeners().size(), 1u);
    // The event name promises a sound listener but carries a motion listener. The handler must
    // check the component's type before storing it, or the map would hold a pointer of the wrong
    // type.
    m_factory->DispatchEvent("SoundListenerComponentCreated", &other, 0.0f);
    EXPECT_TRUE(m_audio->GetSoundListeners().empty()) << "a component of another type is not taken";
    m_factory->DispatchEvent("MotionEmitterComponentCreated", &other, 0.0f);
    EXPECT_TRUE(m_audio->GetMotionEmitters().empty());
  }

  // Marking only queues the object; DestroyMarkedObjects is what invalidates the handle. The
  // engine object 5 outlives its component.
  TEST_F(AudioComponentsTest, DestroyingAComponentLeavesItsObjectRegistered)
  {
    StartAudio();
    const ObjectHandle speaker = Build("Speaker.xml");
    m_factory->MarkGocForDeletion(speaker);
    m_factory->DestroyMarkedObjects();
    EXPECT_FALSE(speaker.IsValid());
    EXPECT_TRUE(Sound::SoundEngine::IsGameObjectRegistered(5)) << "a sound may still be playing on it";
  }

  // Needs no StartAudio, because SetUp has already registered the types. Each row pairs a
  // reflected name with the four-character code its instances must return.
  TEST_F(AudioComponentsTest, EachTypeIsReflectedWithItsCodeIdAndScriptMethods)
  {
    struct Case
    {
      const char* name;
      uint32_t code;
    } cases[] = {{"SoundEmitterComponent", FourCC("secm")},
                 {"SoundListenerComponent", FourCC("slcm")},
                 {"MotionEmitterComponent", FourCC("mecm")},
                 {"MotionListenerComponent", FourCC("mlcm")}};
    const MetaData* goc = GetMeta<GameObjectComposition>();
    for (const Case& c : cases)
    {
      MetaData* meta = GetMetaByName(c.name);
      ASSERT_NE(meta, nullptr) << c.name;
      EXPECT_TRUE(meta->IsComponent()) << c.name;
      EXPECT_TRUE(meta->HasCopier()) << c.name;
      EXPECT_NE(meta->GetMember("m_AkID"), nullptr) << c.name;
      EXPECT_NE(goc->GetMember(c.name), nullptr) << "the game object's property " << c.name;
      // New hands over a component that no game object owns, so the test deletes it itself.
      auto* component = static_cast<Component*>(meta->New());
      ASSERT_NE(component, nullptr) << c.name;
      EXPECT_EQ(component->GetTypeCode(), c.code) << c.name;
      GF_DELETE(component);
    }
    const MetaData* emitter = GetMeta<SoundEmitterComponent>();
    for (const char* method : {"PostSoundEvent", "PostSoundEventToListener", "UpdateRTPC"})
      EXPECT_NE(emitter->GetMember(method), nullptr) << method;
  }

  // NewCopy carries the id over instead of drawing a new one from the counter, so both components
  // drive engine object 5. The copy has no owner and is deleted here.
  TEST_F(AudioComponentsTest, ACopySharesItsSourcesEngineObject)
  {
    StartAudio();
    SoundEmitterComponent* source = Find<SoundEmitterComponent>(Build("Speaker.xml"));
    ASSERT_NE(source, nullptr);
    auto* copy = static_cast<SoundEmitterComponent*>(GetMeta<SoundEmitterComponent>()->NewCopy(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_AkID, source->m_AkID);
    GF_DELETE(copy);
  }

  // AudioFixture always creates an audio system, so this test does its own set-up: it resets the
  // ids, clears the journal and registers the types by hand.
  TEST(AudioComponentsAlone, WithoutAnAudioSystemTheEmitterReportsAndPostsNothing)
  {
    // Only the component type: no audio system exists.
    ResetAudioObjectIds();
    Sound::ClearJournal();
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {MetaEntry<SoundEmitterComponent>("SoundEmitterComponent")});
    RegisterMetaTypes(kTypes);
    ASSERT_EQ(AudioSuperSystem::GetInstance(), nullptr);
    SoundEmitterComponent* emitter = GF_NEW(SoundEmitterComponent)();
    emitter->Init();
    // Initialising a component without an owner is reported as well; the audio report is the one here.
    int audioReports = 0;
    // Other reports may be in the list, so they are filtered by function name and only the
    // emitter's own is counted.
    for (const GfTest::Report& report : GfTest::TakeReports())
      if (report.function == "Glimmerfen::SoundEmitterComponent::vInit")
      {
        ++audioReports;
        EXPECT_EQ(report.level, 1);
        EXPECT_EQ(report.message, "Attempted to initialize component, but AudioSuperSystem global pointer no initialized.");
      }
    EXPECT_EQ(audioReports, 1);
    emitter->PostSoundEvent("Beep");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::SoundEmitterComponent::PostSoundEvent",
                                      "Attempted to play sound from SoundEmitterComponent, but global AudioSuperSys pointer not initialized."));
    emitter->PostSoundEventToListener("Beep", 2);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::SoundEmitterComponent::PostSoundEventToListener",
                                      "global AudioSuperSys pointer not initialized."));
    emitter->UpdateRTPC("Loudness", 1.0f);
    // Unlike the two post methods, UpdateRTPC returns without a report when there is no system.
    EXPECT_TRUE(GfTest::TakeReports().empty());
    // The one line comes from the constructor, which registers with the engine regardless. The id
    // is 4 because the counter was reset and no system took it; the result is 3, not 1, because
    // the engine was never started.
    EXPECT_EQ(Sound::Journal(), (std::vector<std::string>{"SoundEngine::RegisterGameObj(4) -> 3"})) << "nothing was posted";
    // The emitter is deleted while its type is still registered, the same order TearDown uses.
    GF_DELETE(emitter);
    ReleaseMetaTypes();
  }
}
