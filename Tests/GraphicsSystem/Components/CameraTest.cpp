// The camera against matrices worked out by hand: the projection from the screen settings, the
// 2D screen matrices, the view from its object's Transform, resolution changes, and boxes
// inside and outside the frustum.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/CameraSettings.h"
#include "GraphicsSystem/Components/ScreenMatrices.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsTestSupport.h"
#include "Meta/MetaData.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    // These tests compare a camera's matrices, axes and frustum planes with values worked out by
    // hand. A camera takes its screen size and depth range from the installed settings source when
    // it is created, or from the configuration defaults if there is none, so a test that wants its
    // own settings creates FakeGraphics first. The screen matrices are globals shared by all
    // cameras, and whichever camera last rebuilt them decides their content. View and frustum are
    // brought up to date by explicit calls, the view before the frustum.
    constexpr float kTolerance = 1e-4f;
    // The vertical scale of the projection for a field of view of pi/4. The horizontal scale is
    // this divided by the aspect ratio.
    const float kYScale = 1.0f / std::tan(0.7853982f / 2);  // 2.4142135

    void ExpectMatrix(const D3dx::D3DXMATRIX& actual, const float (&expected)[16], const char* what)
    {
      for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], kTolerance * (1 + std::fabs(expected[i])))
          << what << ", row " << i / 4 + 1 << " column " << i % 4 + 1;
    }

    // Settings a test chooses, with the graphics system's configuration and its event sender.
    class FakeGraphics : public CameraSettingsSource
    {
    public:
      // Installs itself as the settings source only once the configuration is filled in, so a
      // camera cannot read half of it.
      FakeGraphics(int width, int height, float nearPlane, float depth) : m_config(GF_NEW(GraphicsConfig)())
      {
        m_config->screenWidth = width;
        m_config->screenHeight = height;
        m_config->screenNear = nearPlane;
        m_config->screenDepth = depth;
        SetCameraSettingsSource(this);
      }
      ~FakeGraphics() override
      {
        // The source is withdrawn before its configuration is deleted, so no camera can be led to
        // freed settings.
        SetCameraSettingsSource(nullptr);
        GF_DELETE(m_config);
      }
      GraphicsConfig* GetGraphicsConfig() override { return m_config; }
      Object* GetGraphicsEventSender() override { return m_sender; }

      GraphicsConfig* m_config;
      // While this is null, a camera that initialises has no sender to connect to and misses later
      // resolution changes.
      Object* m_sender = nullptr;
    };
  }

  class CameraTest : public GraphicsFixture
  {
  protected:
    // Builds a document of one game object into the level; returns its camera.
    Camera* Build(const std::string& document)
    {
      // The document is written before the start and stays in place, so a test can create a second
      // object from it later. The result is null if the object was not created or has no Camera.
      Write("camera.xml", document);
      Start();
      ObjectHandle object = m_factory->CreateGameObject("camera.xml", m_level);
      Object* found = object.Get();
      return found ? static_cast<GameObjectComposition*>(found)->FindComponent<Camera>() : nullptr;
    }
  };

  TEST_F(CameraTest, TheProjectionAndScreenMatricesComeFromTheGraphicsSettings)
  {
    FakeGraphics graphics(1000, 500, 0.5f, 100.0f);
    Camera* camera = GF_NEW(Camera)();
    // The depth scale of a right-handed projection, far / (near - far), here about -1.005. The -1
    // beside it makes w the distance along -z.
    const float q = 100.0f / (0.5f - 100.0f);
    ExpectMatrix(camera->GetProjectionMatrix(),
                 {kYScale / 2, 0, 0, 0, 0, kYScale, 0, 0, 0, 0, q, -1, 0, 0, 0.5f * q, 0}, "perspective, aspect 2");
    ExpectMatrix(ScreenProjectionMatrix,
                 {2.0f / 1000, 0, 0, 0, 0, 2.0f / 500, 0, 0, 0, 0, 1 / 99.5f, 0, 0, 0, -0.5f / 99.5f, 1}, "screen ortho");
    ExpectMatrix(ScreenViewMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}, "screen view from z = -1");
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.5f);
    // No document sets the fog here, so it spans the depth range from near to far.
    EXPECT_FLOAT_EQ(camera->m_fogStart, 0.5f);
    EXPECT_FLOAT_EQ(camera->m_fogEnd, 100.0f);
    EXPECT_EQ(camera->GetTypeCode(), 0x63616D30u);
    GF_DELETE(camera);
  }

  TEST_F(CameraTest, WithoutAGraphicsSystemTheConfigurationDefaultsHold)
  {
    Camera* camera = GF_NEW(Camera)();
    const D3dx::D3DXMATRIX p = camera->GetProjectionMatrix();
    // The defaults are 800 by 600 with depths from 0.1 to 1000, which makes the horizontal scale
    // 2.4142 * 600 / 800 = 1.811.
    EXPECT_NEAR(p._11, kYScale * 600 / 800, kTolerance);
    EXPECT_NEAR(p._33, 1000.0f / (0.1f - 1000.0f), kTolerance);
    EXPECT_NEAR(ScreenProjectionMatrix._11, 2.0f / 800, 1e-7f);
    // The parentless camera keeps its eye and looks from it before any update.
    ExpectMatrix(camera->GetViewMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 4.5f, 1}, "default view");
    Vector3 eye = camera->GetPosition();
    EXPECT_FLOAT_EQ(eye.z, -4.5f);
    GF_DELETE(camera);
  }

  TEST_F(CameraTest, AResolutionChangeRebuildsTheProjectionAndScreenBoxButNotTheFog)
  {
    FakeGraphics graphics(800, 600, 0.1f, 1000.0f);
    // Written before Build, because Build is what starts the engine.
    Write("sender.xml", std::string("<GameObjectComposition m_name=\"Graphics\"/>"));
    Camera* camera = Build("<GameObjectComposition m_name=\"Eye\"><Camera m_fogStart=\"30\" m_fogEnd=\"150\"/></GameObjectComposition>");
    ASSERT_NE(camera, nullptr);
    // The camera connected when it was initialised; this sender is installed afterwards, so
    // connect a second camera built now.
    Object* sender = m_factory->CreateGameObject("sender.xml", m_level).Get();
    ASSERT_NE(sender, nullptr);
    // The sender has to be in place before the second camera is created, since a camera connects
    // while it initialises.
    graphics.m_sender = sender;
    ObjectHandle second = m_factory->CreateGameObject("camera.xml", m_level);
    Camera* listening = static_cast<GameObjectComposition*>(second.Get())->FindComponent<Camera>();
    ASSERT_NE(listening, nullptr);

    GraphicsEvent resized(1280, 720);
    sender->DispatchEvent(HashString("GraphicsEvent"), &resized, 0.0f);
    // The horizontal scale falls to 2.4142 * 720 / 1280 = 1.358, while the vertical one depends
    // only on the field of view and stays.
    EXPECT_NEAR(listening->GetProjectionMatrix()._11, kYScale * 720 / 1280, kTolerance);
    EXPECT_NEAR(listening->GetProjectionMatrix()._22, kYScale, kTolerance);
    EXPECT_NEAR(ScreenProjectionMatrix._11, 2.0f / 1280, 1e-7f);
    EXPECT_NEAR(ScreenProjectionMatrix._22, 2.0f / 720, 1e-7f);
    // The values from the document survive. Taking the depth range again would have made them 0.1
    // and 1000.
    EXPECT_FLOAT_EQ(listening->m_fogStart, 30.0f);
    EXPECT_FLOAT_EQ(listening->m_fogEnd, 150.0f);
    // The first camera was not listening.
    EXPECT_NEAR(camera->GetProjectionMatrix()._11, kYScale * 600 / 800, kTolerance);

    // A minimised window's zero size leaves everything as it was.
    GraphicsEvent minimised(0, 0);
    sender->DispatchEvent(HashString("GraphicsEvent"), &minimised, 0.0f);
    // Using the zero size would mean dividing by zero, for instance 2 / 0 in the screen
    // projection.
    EXPECT_NEAR(listening->GetProjectionMatrix()._11, kYScale * 720 / 1280, kTolerance);
    EXPECT_NEAR(ScreenProjectionMatrix._11, 2.0f / 1280, 1e-7f);
    EXPECT_FALSE(std::isinf(ScreenProjectionMatrix._11));
  }

  TEST_F(CameraTest, TheViewFollowsTheTransformAndTheRightAxisNeverChanges)
  {
    Camera* camera = Build("<GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[1, 2, 3]\" "
                           "m_rotX=\"1.5707964\"/><Camera/></GameObjectComposition>");
    ASSERT_NE(camera, nullptr);
    // The quarter turn about x takes up from +y to +z and forward from +z to -y. The last row of
    // the view holds the eye (1, 2, 3) measured along the view axes and negated: -1, -3 and 2.
    camera->UpdateView();
    const Vector3 eye = camera->GetPosition(), up = camera->GetUp(), forward = camera->GetForward(), right = camera->GetRight();
    EXPECT_FLOAT_EQ(eye.x, 1.0f);
    EXPECT_FLOAT_EQ(eye.z, 3.0f);
    EXPECT_NEAR(up.z, 1.0f, kTolerance);
    EXPECT_NEAR(up.y, 0.0f, kTolerance);
    EXPECT_NEAR(forward.y, -1.0f, kTolerance);
    EXPECT_FLOAT_EQ(right.x, 1.0f);
    // z' = forward = (0, -1, 0), x' = up × z' = (1, 0, 0), y' = z' × x' = (0, 0, 1).
    ExpectMatrix(camera->GetViewMatrix(), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -1, -3, 2, 1}, "view of rotX = pi/2");

    Transform* transform = static_cast<GameObjectComposition*>(camera->GetOwner())->FindComponent<Transform>();
    // One radian about z would carry a turning x axis to about (0.54, 0.84, 0), yet right is
    // expected to stay (1, 0, 0).
    transform->SetRotationZ(1.0f);
    camera->UpdateView();
    EXPECT_FLOAT_EQ(camera->GetRight().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->GetRight().y, 0.0f);
  }

  TEST_F(CameraTest, BoxesInsideStraddlingAndOutsideTheFrustum)
  {
    Camera* camera = GF_NEW(Camera)();  // 800 x 600 from (0, 0, -4.5); the right-handed projection sees along -z
    // The planes are built from the projection and the view, so the view has to be current first.
    camera->UpdateView();
    camera->UpdateFrustum(nullptr);
    const Vector3 unit(1, 1, 1);
    struct Case
    {
      const char* what;
      Vector3 centre;
      Vector3 size;
      bool inside;
    };
    // At 10 units the half width is 10 × tan(pi/8) × 4/3 = 5.52.
    const Case cases[] = {
        {"ahead", Vector3(0, 0, -14.5f), unit, true},
        {"behind", Vector3(0, 0, 5.5f), unit, false},
        {"beyond the left plane", Vector3(-8.52f, 0, -14.5f), unit, false},
        {"straddling the left plane", Vector3(-5.52f, 0, -14.5f), unit, true},
        {"beyond the left plane, but its size (1, 4, 2) reaches back in", Vector3(-8.52f, 0, -14.5f), Vector3(1, 4, 2), true},
        {"above the top plane", Vector3(0, 9.0f, -14.5f), unit, false},
        // The far plane is moved out to no limit: the inherited depth rewrite.
        {"five screen depths away", Vector3(0, 0, -5004.5f), unit, true},
    };
    for (const Case& c : cases)
      EXPECT_EQ(camera->InFrustum(c.centre, c.size), c.inside) << c.what;
    // The shadow map's form of the same test over the same planes.
    D3dx::D3DXPLANE planes[6];
    D3dx::D3DXMATRIX p = camera->GetProjectionMatrix();
    // -p._43 / p._33 gives minus the near distance, -0.1, so r is 1000 / 1000.1. A point d ahead
    // then gets a depth of r * (0.1 - d) against a w of d, and as the depth never exceeds w, the
    // far plane cuts nothing off.
    const float zMin = -p._43 / p._33, r = 1000.0f / (1000.0f - zMin);
    p._33 = r;
    p._43 = -r * zMin;
    ExtractFrustumPlanes(planes, p, camera->GetViewMatrix());
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(planes[i].a, camera->m_frustum[i].a, 1e-6f) << i;
      EXPECT_NEAR(planes[i].d, camera->m_frustum[i].d, 1e-4f) << i;
    }
    // The free function has to agree with InFrustum on each case, given planes that match the
    // camera's own.
    for (const Case& c : cases)
      EXPECT_EQ(FrustumContainsCube(planes, c.centre, c.size), c.inside) << c.what;
    // The near plane faces along the view: (0, 0, -1) in the world.
    EXPECT_NEAR(camera->m_frustum[0].c, -1.0f, 1e-5f);
    GF_DELETE(camera);
  }

  TEST_F(CameraTest, TheReflectedMembersAreTheFogAndTheObjectReachesItsCamera)
  {
    Camera* camera = Build("<GameObjectComposition m_name=\"Eye\"><Camera m_fogColor=\"[0.5, 0.6, 0.7]\" "
                           "m_fogStart=\"30\" m_fogEnd=\"150\"/></GameObjectComposition>");
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->m_fogColor.y, 0.6f);
    EXPECT_FLOAT_EQ(camera->m_fogStart, 30.0f);
    EXPECT_FLOAT_EQ(camera->m_fogEnd, 150.0f);
    const MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>();
    // The composition's metadata needs a member called "Camera", so that the component can be
    // reached by name through reflection.
    EXPECT_NE(goc->GetMember(HashString("Camera")), nullptr);
  }
}
