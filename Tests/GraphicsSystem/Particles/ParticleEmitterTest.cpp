// The ParticleEmitter component in a level: its properties by name (the default file when it
// names none), the emission rules of a frame, a reload that changes the count, colours shared by
// every emitter of a file, the owner's Transform, the camera's view, a missing file, and what
// documents and scripts reach of it.
#include <gtest/gtest.h>

#include <string>

#include "Core/Transform.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Particles/ParticleAnimator.h"
#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "Particles/ParticleTestSupport.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    // A version 1.2 file; the fields tests change are parameters.
    std::string EmitterFile(unsigned burst, float interval, float lifetime, unsigned maxParticles, bool continuous,
                        bool useTransform = false, const char* velocity = "0 0 0", const char* extents = "1 1 1")
    {
      // The conditional parts are in parentheses because + binds tighter than ?:. std::to_string
      // writes six decimals, so an interval of 0.3f appears in the file as 0.300000. The fixed
      // variances are all zero, so lifetimes and sizes do not vary and the tests can expect exact
      // counts.
      return std::string("Version 1.2\nName test\nTexture white.png\nVelocity ") + velocity +
             "\nIgnored 0\nVelocitySpread 0\nIgnoredVec 0 0 0\nUseTransform " + (useTransform ? "1" : "0") +
             "\nEmitRadius 0.5\nEmitExtents " + extents +
             "\nColor0 1 1 1 1\nColor1 1 1 1 1\nColor2 1 1 1 1\nColor3 1 1 1 0\nStartSize 0.5\nEndSize 0.5\n"
             "SizeVariance 0\nBurstCount " + std::to_string(burst) + "\nEmitInterval " + std::to_string(interval) +
             "\nLifetime " + std::to_string(lifetime) + "\nLifetimeVariance 0\nMaxParticles " +
             std::to_string(maxParticles) + "\nIgnored 0\nContinuous " + (continuous ? "1" : "0") +
             "\nAcceleration 0 0 0\nBlendMode 0\nRandomRotation 0\nRotationSpeed 0\nRotationSpeedVariance 0\n"
             "StartRotation 0\nIgnored 0\n";
    }

    // It leaves out fields that EmitterFile writes, such as EmitExtents, Color1, Color2 and
    // Continuous. Two of its values are expected by tests below: MaxParticles 40 as the capacity,
    // and the z velocity of 0.5 as the velocity over life.
    const char* const kDefault =
        "Version 1.0\nName puffs\nTexture white.png\nVelocity 0 0 0.5\nIgnored 0\nVelocitySpread 0.2\n"
        "IgnoredVec 0 0 0\nUseTransform 1\nEmitRadius 0.2\nColor0 1 1 1 0.5\nColor3 1 1 1 0\nStartSize 0.3\n"
        "EndSize 0.6\nBurstCount 1\nEmitInterval 0.1\nLifetime 2\nMaxParticles 40\nIgnored 0\n";

    // A null emitter leaves the attribute out altogether instead of writing an empty one, so the
    // component keeps whatever it uses when the document says nothing.
    std::string EmitterObject(const char* name, const char* position, const char* emitter)
    {
      std::string properties = emitter ? std::string(" m_emitterProperties=\"") + emitter + "\"" : "";
      return std::string("  <GameObjectComposition m_name=\"") + name + "\"><Transform m_position=\"" + position +
             "\"/><ParticleEmitter" + properties + "/></GameObjectComposition>\n";
    }
  }

  class ParticleEmitterTest : public ParticleWorld
  {
  protected:
    // A level of the objects given, with a particle render system, a scene stand-in and a camera
    // at the origin that sees along -z.
    void StartLevel(const std::string& objects)
    {
      // Written for each level, even when its objects name their own files, so an emitter without
      // a name finds its default. The test's own files must be written before this call, since the
      // level is loaded at its end.
      Write("default.emtr", kDefault);
      Write("Level.xml", "<Space m_name=\"Sparkle\">\n  <ParticleRenderSystem/>\n  <SceneRenderSystem/>\n"
                         "  <GameObjectComposition m_name=\"Eye\"><Transform/><Camera/></GameObjectComposition>\n" +
                             objects + "</Space>\n");
      Start();
      // ASSERT macros need a function that returns void, so this helper hands nothing back and
      // tests fetch their emitters by object name afterwards.
      ASSERT_TRUE(Load("Level.xml").IsValid());
    }
    ParticleEmitter* Emitter(const char* name) { return ComponentOf<ParticleEmitter>(name); }
  };

  TEST_F(ParticleEmitterTest, AnEmitterNamingNoFileUsesTheDefaultOne)
  {
    // The null third argument is the case under test: the ParticleEmitter element has no
    // m_emitterProperties attribute.
    StartLevel(EmitterObject("Puffs", "[0, 0, -5]", nullptr));
    ParticleEmitter* emitter = Emitter("Puffs");
    ASSERT_NE(emitter, nullptr);
    EmitterProperties* properties = emitter->GetProperties();
    ASSERT_NE(properties, nullptr);
    // The resource is named after its file, hashed; the "Name puffs" line inside the file plays no
    // part in this.
    EXPECT_EQ(properties->GetName(), HashString("default.emtr"));
    // Both numbers come from MaxParticles 40. The emitter and its renderer each keep a capacity
    // and the two have to agree.
    EXPECT_EQ(emitter->m_capacity, 40u);
    EXPECT_EQ(emitter->GetRenderer().GetCapacity(), 40u);
    // Layers 1 and 2 of the shared properties start each particle at random.
    EXPECT_TRUE(properties->m_layers[1].randomStart && properties->m_layers[2].randomStart);
    EXPECT_FALSE(properties->m_layers[0].randomStart);
  }

  TEST_F(ParticleEmitterTest, WithNoIntervalABurstIsEmittedEveryUpdate)
  {
    // The lifetime of 10 s and the room for 100 particles keep deaths and a full list out of the
    // way, so the count is simply 2, 4 and 6 after the three updates.
    Write("every.emtr", EmitterFile(2, 0.0f, 10.0f, 100, true));
    StartLevel(EmitterObject("Every", "[0, 0, -5]", "every.emtr"));
    ParticleEmitter* emitter = Emitter("Every");
    for (int frame = 1; frame <= 3; ++frame)
    {
      // Calling the emitter directly goes past the render system, so whether the object is in view
      // does not matter here.
      emitter->UpdateAndDraw(0.01f);
      EXPECT_EQ(emitter->GetParticles().Count(), 2u * frame);
    }
  }

  TEST_F(ParticleEmitterTest, ABurstIsDueOnceTheIntervalHasPassed)
  {
    // One particle per burst and a lifetime far beyond the 0.6 s simulated make the live count
    // equal to the number of bursts so far.
    Write("slow.emtr", EmitterFile(1, 0.3f, 10.0f, 100, true));
    StartLevel(EmitterObject("Slow", "[0, 0, -5]", "slow.emtr"));
    ParticleEmitter* emitter = Emitter("Slow");
    const unsigned expected[] = {0, 0, 1, 1, 1, 2};  // 0.1 s frames: due at 0.3, then 0.3 after
    for (unsigned count : expected)
    {
      emitter->UpdateAndDraw(0.1f);
      EXPECT_EQ(emitter->GetParticles().Count(), count);
    }
  }

  TEST_F(ParticleEmitterTest, AnEmitterThatDoesNotEmitForeverStopsAfterItsTotal)
  {
    // Four updates of 5 particles reach the total of 20 exactly. With a lifetime of 100 s none
    // dies in between, so the live count and the running total can both be compared with 20.
    Write("burst.emtr", EmitterFile(5, 0.0f, 100.0f, 20, false));
    StartLevel(EmitterObject("Burst", "[0, 0, -5]", "burst.emtr"));
    ParticleEmitter* emitter = Emitter("Burst");
    for (int attempt = 1; attempt <= 4; ++attempt)
      emitter->UpdateAndDraw(0.01f);
    EXPECT_EQ(emitter->GetParticles().Count(), 20u);
    EXPECT_EQ(emitter->m_totalEmitted, 20u);
    // Reaching the total does not switch the emitter off in the same update. The total is compared
    // at the next update, before it emits, so the fifth call is the one that clears m_active.
    EXPECT_TRUE(emitter->m_active);
    emitter->UpdateAndDraw(0.01f);
    EXPECT_FALSE(emitter->m_active);
    // The total is never reset, so switching it on again is undone before anything is emitted.
    emitter->SetActive(true);
    emitter->UpdateAndDraw(0.01f);
    EXPECT_FALSE(emitter->m_active);
    EXPECT_EQ(emitter->m_totalEmitted, 20u);
  }

  TEST_F(ParticleEmitterTest, AnAttemptWithoutRoomForTheWholeBurstStillCounts)
  {
    // A burst of 5 with room for 8: the first update leaves 5 alive, and the second would need 10
    // places.
    Write("tight.emtr", EmitterFile(5, 0.0f, 100.0f, 8, false));
    StartLevel(EmitterObject("Tight", "[0, 0, -5]", "tight.emtr"));
    ParticleEmitter* emitter = Emitter("Tight");
    emitter->UpdateAndDraw(0.01f);
    emitter->UpdateAndDraw(0.01f);
    // A burst is emitted whole or not at all, so the second attempt adds no particles, not even
    // the 3 that would fit. It still adds 5 to the running total, which becomes 10.
    EXPECT_EQ(emitter->GetParticles().Count(), 5u);
    EXPECT_EQ(emitter->m_totalEmitted, 10u);
    // The total of 10 has passed the limit of 8, so this update switches the emitter off although
    // only 5 particles were ever born.
    emitter->UpdateAndDraw(0.01f);
    EXPECT_FALSE(emitter->m_active);
  }

  TEST_F(ParticleEmitterTest, AReloadThatChangesTheCountClearsTheParticlesAndResizes)
  {
    Write("live.emtr", EmitterFile(3, 0.5f, 100.0f, 30, true));
    StartLevel(EmitterObject("Live", "[0, 0, -5]", "live.emtr"));
    ParticleEmitter* emitter = Emitter("Live");
    // The step of 1 s is two intervals long, yet one burst of 3 is expected: an update emits at
    // most one burst however much time it covers.
    emitter->UpdateAndDraw(1.0f);
    ASSERT_EQ(emitter->GetParticles().Count(), 3u);
    // Besides the count, the interval grows from 0.5 to 5 s. The next update of 0.1 s is then far
    // from due, so a count of 0 shows that the old particles were cleared and not hidden behind a
    // new burst.
    Write("live.emtr", EmitterFile(3, 5.0f, 100.0f, 12, true));
    Reload("live.emtr");
    // The checks follow an update because that is where the emitter takes up the reloaded
    // properties and resizes itself and its renderer.
    emitter->UpdateAndDraw(0.1f);
    EXPECT_EQ(emitter->GetParticles().Count(), 0u);
    EXPECT_EQ(emitter->m_capacity, 12u);
    EXPECT_EQ(emitter->GetRenderer().GetCapacity(), 12u);
  }

  TEST_F(ParticleEmitterTest, AReloadThatChangesThePictureOrTheShaderDrawsWithTheNewOnes)
  {
    // Kept in a string so that the second version of the file differs in its texture line and
    // nowhere else; MaxParticles stays at 30.
    const std::string first = EmitterFile(3, 0.5f, 100.0f, 30, true);
    Write("live.emtr", first);
    StartLevel(EmitterObject("Live", "[0, 0, -5]", "live.emtr"));
    ParticleEmitter* emitter = Emitter("Live");
    emitter->UpdateAndDraw(1.0f);
    // The 1.2 file has a single Texture line and no Shader line. The picture lands in layer 0 and
    // the shader is the standard one.
    EXPECT_EQ(emitter->GetRenderer().GetTextureName(0), "white.png");
    EXPECT_EQ(emitter->GetRenderer().GetShaderFile(), "ParticleShader.hlsl");
    std::string edited = first;
    // 17 is the length of "Texture white.png", so the whole entry is exchanged and the line break
    // after it stays.
    edited.replace(edited.find("Texture white.png"), 17, "Texture spark.png");
    Write("live.emtr", edited);
    Reload("live.emtr");
    // No burst is expected in this 0.1 s step, as the interval is 0.5 s. The count of 3 below
    // therefore stands for the particles born before the reload.
    emitter->UpdateAndDraw(0.1f);
    EXPECT_EQ(emitter->GetRenderer().GetTextureName(0), "spark.png");
    EXPECT_EQ(emitter->GetParticles().Count(), 3u) << "the same count keeps the live particles";
  }

  TEST_F(ParticleEmitterTest, AColourSetByOneEmitterChangesEveryEmitterOfItsFile)
  {
    // Both objects name this file, so both emitters hold the same properties resource.
    Write("shared.emtr", EmitterFile(1, 1.0f, 1.0f, 10, true));
    StartLevel(EmitterObject("One", "[0, 0, -5]", "shared.emtr") + EmitterObject("Two", "[1, 0, -5]", "shared.emtr"));
    const GfColor red(1.0f, 0.0f, 0.0f, 0.5f);
    // The second argument is the index of the colour stop, 0 to 3. The value goes straight into
    // the shared properties, so it can be read through the other emitter without an update.
    Emitter("One")->SetColor(red, 1);
    const GfColor seen = Emitter("Two")->GetProperties()->m_colors[1];
    EXPECT_EQ(seen.r, 1.0f);
    EXPECT_EQ(seen.g, 0.0f);
    EXPECT_EQ(seen.a, 0.5f);
    // A copy of all four stops, taken before the call with an index one past the last, so that a
    // write to a neighbouring stop would show as well.
    GfColor before[4];
    for (int i = 0; i < 4; ++i)
      before[i] = Emitter("Two")->GetProperties()->m_colors[i];
    Emitter("One")->SetColor(GfColor(0.25f, 0.25f, 0.25f, 0.25f), 4);  // no such stop: nothing changes
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_EQ(Emitter("Two")->GetProperties()->m_colors[i].r, before[i].r) << i;
      EXPECT_EQ(Emitter("Two")->GetProperties()->m_colors[i].a, before[i].a) << i;
    }
  }

  TEST_F(ParticleEmitterTest, TheOwnersTransformPlacesAndTurnsTheBurst)
  {
    // UseTransform is on and the extents are zero, so the particle is born exactly at the owner's
    // position and its place after the update can be calculated.
    Write("turned.emtr", EmitterFile(1, 0.0f, 10.0f, 10, true, true, "1 0 0", "0 0 0"));
    // Written out by hand because EmitterObject has no rotation. The angle is in radians:
    // 1.5707964 is a quarter turn, which takes the x axis to the y axis.
    StartLevel("  <GameObjectComposition m_name=\"Turned\"><Transform m_position=\"[10, 0, 0]\" "
               "m_rotZ=\"1.5707964\"/><ParticleEmitter m_emitterProperties=\"turned.emtr\"/>"
               "</GameObjectComposition>\n");
    ParticleEmitter* emitter = Emitter("Turned");
    // Set before the first update so that the burst born in that update already carries it.
    emitter->SetInitialVelocity(Vector3(0.0f, 0.0f, 2.0f));
    // A newborn particle is moved within the same update, so one call is enough to see both its
    // velocity and half a second of travel.
    emitter->UpdateAndDraw(0.5f);
    ASSERT_EQ(emitter->GetParticles().Count(), 1u);
    const Particle& p = emitter->GetParticles().Head()->particle;
    // Base (1, 0, 0) plus initial (0, 0, 2), turned a quarter about z: (0, 1, 2); half a second on.
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.z, 2.0f, 1e-5f);
    // The start (10, 0, 0) plus 0.5 s of (0, 1, 2) gives (10, 0.5, 1).
    EXPECT_NEAR(p.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(p.position.z, 1.0f, 1e-5f);
    // This is the file's own velocity, (1, 0, 0), neither turned by the Transform nor increased by
    // the initial velocity.
    EXPECT_FLOAT_EQ(emitter->GetVelocityOverLife().x, 1.0f);
  }

  TEST_F(ParticleEmitterTest, AnEmitterIsVisibleInTheCamerasViewAndAlwaysWithoutACamera)
  {
    // The camera sits at the origin and looks along -z, so z = -8 is in front of it and z = 8 is
    // behind it.
    StartLevel(EmitterObject("Ahead", "[0, 0, -8]", nullptr) + EmitterObject("Behind", "[0, 0, 8]", nullptr));
    EXPECT_TRUE(Emitter("Behind")->IsVisible());  // no camera yet
    // The order matters: the check above needs a world without a camera, and the same object
    // behind the origin goes from visible to not visible once there is one.
    UseCamera("Eye");
    EXPECT_TRUE(Emitter("Ahead")->IsVisible());
    EXPECT_FALSE(Emitter("Behind")->IsVisible());
  }

  TEST_F(ParticleEmitterTest, AMissingFileIsReportedOnceAndTheEmitterStaysEmpty)
  {
    // The default file is present on purpose. The emitter stays empty all the same, which shows
    // that a name that cannot be found does not fall back to the default.
    Write("default.emtr", kDefault);
    Write("Level.xml", "<Space m_name=\"Sparkle\">\n  <ParticleRenderSystem/>\n" +
                           EmitterObject("Lost", "[0, 0, -5]", "nothing.emtr") + "</Space>\n");
    Start();
    // A missing emitter file does not make the level fail; the component is still created and can
    // be looked up below.
    ASSERT_TRUE(Load("Level.xml").IsValid());
    bool reported = false;
    // Other code may report the same file, so a report counts only when both the function and the
    // file name match.
    for (const GfTest::Report& report : GfTest::TakeReports())
      reported = reported || (report.function == "Glimmerfen::ParticleEmitter::vInit" &&
                              report.message.find("nothing.emtr") != std::string::npos);
    EXPECT_TRUE(reported);
    ParticleEmitter* emitter = Emitter("Lost");
    ASSERT_NE(emitter, nullptr);
    // Updates must cope with having no properties: nothing is emitted and the call returns
    // normally.
    for (int frame = 0; frame < 3; ++frame)
      emitter->UpdateAndDraw(0.1f);
    EXPECT_EQ(emitter->GetParticles().Count(), 0u);
    // The resource manager reports the name it cannot find each time it is asked; the emitter
    // itself says nothing more.
    for (const GfTest::Report& report : GfTest::TakeReports())
      EXPECT_NE(report.function, "Glimmerfen::ParticleEmitter::UpdateAndDraw");
  }

  TEST_F(ParticleEmitterTest, DocumentsAndScriptsReachItsMembersAndMethods)
  {
    StartLevel(EmitterObject("Puffs", "[0, 0, -5]", nullptr));
    const MetaData* type = Glimmerfen::GetMeta<ParticleEmitter>();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsComponent());
    EXPECT_EQ(type->GetBase(), Glimmerfen::GetMeta<Component>());
    // Documents and scripts use these exact strings, so renaming a member in the metadata breaks
    // them even where the C++ still compiles.
    for (const char* name : {"m_emitterProperties", "m_priority", "SetActive", "SetInitialVelocity",
                             "GetVelocityOverLife", "SetColor"})
      EXPECT_NE(type->GetMember(name), nullptr) << name;
    // The composition has a member named after the component type, which is how a script gets from
    // an object to its emitter.
    EXPECT_NE(Glimmerfen::GetMeta<GameObjectComposition>()->GetMember("ParticleEmitter"), nullptr);
    EXPECT_EQ(Emitter("Puffs")->GetTypeCode(), 0x7074636Cu);
    // A script's calls: SetColor((0, 1, 0, 1), 2), SetInitialVelocity((0, 0, 3)), SetActive(False)
    // and GetVelocityOverLife().
    ParticleEmitter* emitter = Emitter("Puffs");
    // Calls go through the metadata as a script's would. The static_cast is valid for names of
    // methods only: a field such as m_priority has no function record, and an unknown name would
    // give a null pointer.
    auto call = [&](const char* method, const VariantRef* arguments, int count, Variant& result) {
      static_cast<const Meta::FunctionRecord*>(type->GetMember(method))->m_function.Invoke(result, emitter, arguments,
                                                                                           count);
    };
    Variant ignored;
    const GfColor green(0.0f, 1.0f, 0.0f, 1.0f);
    const unsigned stop = 2;
    // The arguments refer to named constants, which outlive the call.
    const VariantRef colourArguments[2] = {VariantRef::Of(green), VariantRef::Of(stop)};
    call("SetColor", colourArguments, 2, ignored);
    EXPECT_EQ(emitter->GetProperties()->m_colors[2].g, 1.0f);
    const Vector3 push(0.0f, 0.0f, 3.0f);
    const VariantRef velocity = VariantRef::Of(push);
    call("SetInitialVelocity", &velocity, 1, ignored);
    EXPECT_EQ(emitter->GetAnimator()->m_initialVelocity.z, 3.0f);
    const bool off = false;
    const VariantRef active = VariantRef::Of(off);
    call("SetActive", &active, 1, ignored);
    EXPECT_FALSE(emitter->m_active);
    Variant read;
    // No arguments are passed, so the array may be null with a count of 0.
    call("GetVelocityOverLife", nullptr, 0, read);
    // The result is untyped, so it is tested for null before it is read as a Vector3.
    ASSERT_NE(read.GetData(), nullptr);
    // The initial velocity of 3 along z set above is not included; the result is still the file's
    // 0.5.
    EXPECT_FLOAT_EQ(static_cast<const Vector3*>(read.GetData())->z, 0.5f);  // default.emtr's
    const MetaData* system = Glimmerfen::GetMeta<ParticleRenderSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetBase(), Glimmerfen::GetMeta<SubSystem>());
  }
}
