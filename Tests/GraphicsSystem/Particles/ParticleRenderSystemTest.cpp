// The particle render system in frames of a graphics system: emitters out of view stand still,
// the list is put in address order only when its size changes, the pass leaves the back buffer
// bound with depth tested but not written, and on the GL back-end particles land on the scene:
// added with the premultiplied blend, taken away with the subtractive one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Core/CoreEvents.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "Particles/ParticleTestSupport.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    // A 1.3 file: one white layer, particles that stand still where they are born and keep one
    // colour all their life.
    std::string Still(const char* colour, int blendMode, float size = 1.0f)
    {
      // The leading space and the line break let the same text follow each of the four Color keys,
      // so the colour is constant over the particle's life.
      const std::string c = std::string(" ") + colour + "\n";
      // A burst of 1 with an interval of 0 gives one new particle per visible frame. The lifetime
      // of 100 s keeps them all alive, and MaxParticles leaves room for 4.
      return "Version 1.3\nName still\nShader ParticleShader.hlsl\n"
             "Tex0 white.png\nSpeed0 0 0\nFactor0 0\nTiling0 1\n"
             "Tex1 white.png\nSpeed1 0 0\nFactor1 0\nTiling1 1\n"
             "Tex2 white.png\nSpeed2 0 0\nFactor2 0\nTiling2 1\n"
             "Velocity 0 0 0\nIgnored 0\nVelocitySpread 0\nIgnoredVec 0 0 0\nUseTransform 1\nEmitRadius 0\n"
             "EmitExtents 0 0 0\nColor0" + c + "Color1" + c + "Color2" + c + "Color3" + c +
             "StartSize " + std::to_string(size) + "\nEndSize " + std::to_string(size) +
             "\nSizeVariance 0\nBurstCount 1\nEmitInterval 0\nLifetime 100\nLifetimeVariance 0\nMaxParticles 4\n"
             "Ignored 0\nContinuous 1\nAcceleration 0 0 0\nBlendMode " + std::to_string(blendMode) +
             "\nRandomRotation 0\nRotationSpeed 0\nRotationSpeedVariance 0\nStartRotation 0\nIgnored 0\n";
    }

    // New particles join at the head; the first born is last.
    const Particle& Oldest(const ParticleList& list)
    {
      // The list must hold at least one particle, since the head is read without a test; callers
      // check the count first.
      const ParticleList::Node* node = list.Head();
      while (node->next)
        node = node->next;
      return node->particle;
    }

    std::string Level(const std::string& objects)
    {
      return "<Space m_name=\"Sparkle\">\n  <SceneRenderSystem/>\n  <ParticleRenderSystem/>\n"
             "  <GameObjectComposition m_name=\"Eye\"><Transform/><Camera/></GameObjectComposition>\n" +
             objects + "</Space>\n";
    }

    std::string At(const char* name, const char* position, const char* file)
    {
      return std::string("  <GameObjectComposition m_name=\"") + name + "\"><Transform m_position=\"" + position +
             "\"/><ParticleEmitter m_emitterProperties=\"" + file + "\"/></GameObjectComposition>\n";
    }

    std::string ShippedShader()
    {
      // The path climbs from the fixtures directory to the game's own resources, so the pixels are
      // drawn by the shader the game uses and not by a copy that could drift from it.
      const std::filesystem::path path =
          std::filesystem::path(GF_FIXTURES_DIR) / ".." / ".." / "Game" / "Run" / "Resources" / "Shaders" /
          "ParticleShader.hlsl";
      // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty
      // string and no error here.
      std::ifstream file(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Every texture file is a 2×2 white image, made on the device.
    class WhiteTextures : public TextureLoader
    {
    public:
      // The file name is ignored, so the text written as white.png never has to be a valid image.
      void* CreateTextureFromFile(const char*) override
      {
        // Without a device context there is nothing to create a texture on, and null is the answer
        // for that and for a failed creation.
        Gpu::ID3D11Device* device = DeviceContext::Get() ? DeviceContext::Get()->GetDevice() : nullptr;
        if (!device)
          return nullptr;
        // All channels are full, alpha included, so byte order does not matter and the texture
        // leaves the particle's colour unchanged in the pixel sums below.
        const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        Gpu::D3D11_TEXTURE2D_DESC desc{2, 2, 1, 1, Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, Gpu::D3D11_USAGE_DEFAULT,
                                       Gpu::D3D11_BIND_SHADER_RESOURCE, 0, 0};
        // The row pitch is 8 bytes: 2 pixels of 4 bytes each.
        const Gpu::D3D11_SUBRESOURCE_DATA data{white, 8, 0};
        Gpu::ID3D11Texture2D* texture = nullptr;
        if (Gpu::FAILED(device->CreateTexture2D(&desc, &data, &texture)))
          return nullptr;
        const Gpu::D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{Gpu::DXGI_FORMAT_R8G8B8A8_UNORM,
                                                            Gpu::D3D11_SRV_DIMENSION_TEXTURE2D, {0, 1}};
        Gpu::ID3D11ShaderResourceView* view = nullptr;
        // The view keeps its own reference to the texture, so the local one can be released at
        // once. The returned view is then the one thing to release, in ReleaseTexture. If its
        // creation fails, view stays null and null is returned.
        device->CreateShaderResourceView(texture, &viewDesc, &view);
        texture->Release();
        return view;
      }
      void ReleaseTexture(void* view) override
      {
        // CreateTextureFromFile can return null, so null has to be accepted here too.
        if (view)
          static_cast<Gpu::ID3D11ShaderResourceView*>(view)->Release();
      }
    };
  }

  class ParticleRenderSystemTest : public ParticleWorld
  {
  protected:
    void SetUp() override
    {
      // The base class sets up the world first; the two files are then in place before any level
      // asks for them.
      ParticleWorld::SetUp();
      Write("white.png", "a stand-in: the test's loader makes the image");
      Write("ParticleShader.hlsl", ShippedShader());
    }
    void TearDown() override
    {
      // The base class takes the world down while the loader is still installed, so textures
      // released on the way go back through it. The pointer is cleared afterwards because
      // m_textures dies with the fixture.
      ParticleWorld::TearDown();
      SetTextureLoader(nullptr);
    }
    void StartLevel(const std::string& objects, Graphics graphics)
    {
      // Tests of state and lists use the recording back-end, tests of pixels the GL one. The 64 by
      // 48 target makes (32, 24) its centre.
      Write("Level.xml", Level(objects));
      Start(graphics, 64, 48);
      // After the graphics system's start, which installs the device's own loader.
      SetTextureLoader(&m_textures);
      ASSERT_TRUE(Load("Level.xml").IsValid());
      UseCamera("Eye");
      // Looked up after loading, because the system is created with the level's space.
      m_system = ComponentSystem();
      ASSERT_NE(m_system, nullptr);
    }
    ParticleRenderSystem* ComponentSystem()
    {
      Space* space = dynamic_cast<Space*>(m_space.Get());
      // Find gives a pointer to the stored pointer, or null when there is no such system, so it is
      // tested before it is followed. Any failure on the way ends in null, which StartLevel
      // asserts against.
      SubSystem* const* system = space ? space->GetSystems().Find(Utils::StringHash("ParticleRenderSystem")) : nullptr;
      return system ? dynamic_cast<ParticleRenderSystem*>(*system) : nullptr;
    }
    ParticleEmitter* Emitter(const char* name) { return ComponentOf<ParticleEmitter>(name); }
    // Sends the event of a component's creation or destruction without creating or destroying it,
    // so a test can take a live emitter off the system's list and put it back.
    void Announce(const char* eventName, ParticleEmitter* emitter)
    {
      ComponentLifetimeEvent event(m_space, emitter);
      // The event lives on the stack, so it has to be handled before this returns. The list is
      // indeed expected to have changed right after the call.
      m_space.Get()->DispatchEvent(eventName, &event, 0.0f);
    }

    WhiteTextures m_textures;
    ParticleRenderSystem* m_system = nullptr;
  };

  TEST_F(ParticleRenderSystemTest, AnEmitterOutOfViewNeitherAgesNorEmitsUntilItIsBack)
  {
    Write("still.emtr", Still("1 1 1 0", 0));
    StartLevel(At("Roamer", "[0, 0, -6]", "still.emtr"), Graphics::Recording);
    ParticleEmitter* emitter = Emitter("Roamer");
    // The particle is born and aged in the same frame, so its age is already 0.25 at the end of
    // it.
    Frame(0.25f);
    ASSERT_EQ(emitter->GetParticles().Count(), 1u);
    EXPECT_FLOAT_EQ(emitter->GetParticles().Head()->particle.age, 0.25f);
    EXPECT_FLOAT_EQ(m_system->GetTimeStep(), 0.25f);
    Transform* transform = ComponentOf<Transform>("Roamer");
    transform->SetTranslation(Vector3(0.0f, 0.0f, 6.0f));  // behind the camera
    // Had these three frames counted, there would be 4 particles and the oldest would be 1 s old.
    for (int frame = 0; frame < 3; ++frame)
      Frame(0.25f);
    ASSERT_EQ(emitter->GetParticles().Count(), 1u);
    EXPECT_FLOAT_EQ(Oldest(emitter->GetParticles()).age, 0.25f);
    transform->SetTranslation(Vector3(0.0f, 0.0f, -6.0f));
    // Back in view, the emitter carries on from where it stood: one more particle, and the first
    // goes from 0.25 to 0.5. The hidden 0.75 s is not caught up.
    Frame(0.25f);
    EXPECT_EQ(emitter->GetParticles().Count(), 2u);
    // The head is now the newborn, so the first particle has to be found at the other end of the
    // list.
    EXPECT_FLOAT_EQ(Oldest(emitter->GetParticles()).age, 0.5f);
  }

  TEST_F(ParticleRenderSystemTest, TheListIsPutInAddressOrderOnlyWhenItsSizeChanges)
  {
    Write("still.emtr", Still("1 1 1 0", 0));
    StartLevel(At("A", "[0, 0, -6]", "still.emtr") + At("B", "[1, 0, -6]", "still.emtr") +
                   At("C", "[2, 0, -6]", "still.emtr"),
               Graphics::Recording);
    ASSERT_EQ(m_system->GetEmitters().size(), 3u);
    Frame(0.1f);  // the first draw remembers the size
    // The lowest address belongs at the front once sorted, while an added emitter joins at the
    // back. Moving this one therefore shows clearly whether a sort took place.
    ParticleEmitter* lowest = *std::min_element(m_system->GetEmitters().begin(), m_system->GetEmitters().end());
    // One removed and one added in the same frame: the size is the same, the order stays.
    Announce("ParticleEmitterDestroyed", lowest);
    Announce("ParticleEmitterCreated", lowest);
    Frame(0.1f);
    // The size is 3 before and after, so this draw does not sort and the lowest address stays
    // last.
    EXPECT_EQ(m_system->GetEmitters().back(), lowest);
    // A removal alone re-sorts, and so does the addition after it.
    Announce("ParticleEmitterDestroyed", lowest);
    // This frame sees 2 instead of 3 and remembers the new size. Without it, the addition below
    // would bring the size back to 3 and go unnoticed.
    Frame(0.1f);
    EXPECT_EQ(m_system->GetEmitters().size(), 2u);
    Announce("ParticleEmitterCreated", lowest);
    // Adding does not sort by itself; the emitter moves to the front in the next frame.
    EXPECT_EQ(m_system->GetEmitters().back(), lowest);
    Frame(0.1f);
    EXPECT_EQ(m_system->GetEmitters().front(), lowest);
    EXPECT_TRUE(std::is_sorted(m_system->GetEmitters().begin(), m_system->GetEmitters().end()));
  }

  TEST_F(ParticleRenderSystemTest, ThePassLeavesTheBackBufferBoundAndTheDepthTestedButNotWritten)
  {
    // A level with no emitters is enough, since the bindings are expected even when there is
    // nothing to draw.
    StartLevel("", Graphics::Recording);
    Frame(0.1f);
    // The recording context keeps what was bound last, so this is the state the finished frame
    // leaves behind.
    const Gpu::ContextState& state = DeviceContext::Get()->GetImmediateContext()->GetState();
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(state.renderTargets[0].Get(), backBuffer->view);
    ASSERT_NE(m_graphics->GetMainDepth(), nullptr);
    EXPECT_EQ(state.depthView.Get(), m_graphics->GetMainDepth()->view);
    // Entry 2 of the depth target's states is the one that tests depth without writing it, so
    // particles are hidden by the scene but do not hide each other.
    EXPECT_EQ(state.depthState.Get(), m_graphics->GetMainDepth()->states[2]);
  }

  TEST_F(ParticleRenderSystemTest, ParticlesAreAddedOverTheSceneWithThePremultipliedBlend)
  {
    // Alpha 0 with the premultiplied blend, source + scene × (1 - alpha), keeps the whole scene
    // and adds the particle to it.
    Write("glow.emtr", Still("0.5 0.25 0 0", 0));
    StartLevel(At("Glow", "[0, 0, -5]", "glow.emtr"), Graphics::OpenGl);
    // The scene colour is static and shared between tests, so each pixel test sets all three
    // channels itself before its frame.
    SceneStandIn::s_sceneColour[0] = SceneStandIn::s_sceneColour[1] = SceneStandIn::s_sceneColour[2] = 0.25f;
    Frame(0.1f);
    // The particle lies on the view axis and covers the centre; the corner shows the scene alone
    // and serves as the reference.
    const std::array<int, 4> centre = Pixel(32, 24);
    const std::array<int, 4> corner = Pixel(1, 1);
    // The scene is 0.25 grey (64); the particle adds (0.5, 0.25, 0) over it.
    EXPECT_NEAR(corner[0], 64, 3);
    EXPECT_NEAR(corner[1], 64, 3);
    // Red is 0.25 + 0.5 = 0.75, or 191 of 255; green is 0.25 + 0.25 = 0.5, or 128; blue gets
    // nothing and stays at 64.
    EXPECT_NEAR(centre[0], 191, 4);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_NEAR(centre[2], 64, 4);
  }

  TEST_F(ParticleRenderSystemTest, TheSubtractiveBlendTakesTheParticleAwayFromTheScene)
  {
    Write("shade.emtr", Still("0.25 0.25 0.25 1", 2));
    StartLevel(At("Shade", "[0, 0, -5]", "shade.emtr"), Graphics::OpenGl);
    // A bright scene, 0.75 or 191, leaves enough to take away without reaching black.
    SceneStandIn::s_sceneColour[0] = SceneStandIn::s_sceneColour[1] = SceneStandIn::s_sceneColour[2] = 0.75f;
    Frame(0.1f);
    const std::array<int, 4> centre = Pixel(32, 24);
    const std::array<int, 4> corner = Pixel(1, 1);
    EXPECT_NEAR(corner[0], 191, 3);
    // Compared with the corner and not with a fixed value: the centre has to be more than 40 steps
    // darker, in blue as well as in red.
    EXPECT_LT(centre[0], corner[0] - 40);
    EXPECT_LT(centre[2], corner[2] - 40);
  }

  TEST_F(ParticleRenderSystemTest, AParticleBehindTheSceneDepthIsHidden)
  {
    // If it were visible, this particle would raise the centre from 64 to 191, so the check at the
    // end cannot pass by accident.
    Write("glow.emtr", Still("0.5 0.5 0.5 0", 0));
    StartLevel(At("Glow", "[0, 0, -5]", "glow.emtr"), Graphics::OpenGl);
    SceneStandIn::s_sceneColour[0] = SceneStandIn::s_sceneColour[1] = SceneStandIn::s_sceneColour[2] = 0.25f;
    // The scene's depth is nearer than the particle everywhere: a wall in front of it.
    m_graphics->StartOfFrame();
    DepthTarget* depth = m_graphics->GetMainDepth();
    // Depth 0 is the nearest value, so no particle can lie in front of it. It has to be set after
    // the frame has started and before the space updates, which is why the steps of a frame are
    // written out here instead of calling Frame.
    DeviceContext::Get()->GetImmediateContext()->ClearDepthStencilView(depth->view, Gpu::D3D11_CLEAR_DEPTH, 0.0f, 0);
    UpdateEvent event(0.1f);
    // The systems of the space draw during this update, so the particle meets the depth set above.
    dynamic_cast<Space*>(m_space.Get())->Update(&event);
    m_graphics->EndOfFrame();
    EXPECT_NEAR(Pixel(32, 24)[0], 64, 3);
  }
}
