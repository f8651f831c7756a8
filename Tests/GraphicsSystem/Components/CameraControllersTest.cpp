// The orbit and fly controllers driven through the real input system: keys typed into the
// headless window and pad states of the headless pad layer, with outcomes worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/CameraController.h"
#include "GraphicsSystem/Components/OrbitController.h"
#include "Input/Gamepad.h"
#include "Input/InputDevice.h"
#include "Input/InputEvents.h"
#include "Input/InputSuperSystem.h"
#include "Input/KeyboardDevice.h"
#include "Math/MatrixWithInverse.h"
#include "Platform/Pad/Pad.h"
#include "Platform/Pad/PadHeadless.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "WindowTestSupport.h"

namespace WindowTest
{
  namespace
  {
    namespace XInput = Platform::XInput;

    // These tests put an orbit or fly controller on an object with a Transform, feed it input and
    // check where the Transform ends up. Keys and triggers take the long way, through the headless
    // window or pad and a poll of the input system, while stick movements are sent straight to the
    // level as finished events. The orbit controller acts on held keys during an update, whereas
    // the fly controller acts as soon as a stick event arrives. A test therefore has to poll after
    // changing a key or trigger, before the update or stick event that depends on it.
    class CameraControllersTest : public WindowFixture
    {
    protected:
      std::vector<MetaListEntry> Types() override
      {
        return WindowTypes({
          MetaEntry<InputDevice>("InputDevice"),
          MetaEntry<Gamepad>("Gamepad"),
          MetaEntry<KeyboardDevice>("KeyboardDevice"),
          MetaEntry<HardwareInputEvent>("HardwareInputEvent"),
          MetaEntry<HardwareInputConnectionEvent>("HardwareInputConnectionEvent"),
          MetaEntry<InputSuperSystem>("InputSuperSystem"),
          MetaEntry<OrbitController>("OrbitController"),
          MetaEntry<CameraController>("CameraController"),
        });
      }
      void AddMoreSystems() override
      {
        // The headless pads are chosen before the input system is created, so it does not start
        // out on real hardware.
        XInput::UseHeadlessPads();
        m_input = Add(GF_NEW(InputSuperSystem)());
      }
      void SetUp() override
      {
        WindowFixture::SetUp();
        // The window is started before the input system, because the keys reach that system
        // through the window.
        StartWindow();
        m_input->StartUp(m_config->GetHandle());
        Factory* factory = Core::GetSuperSystem<Factory>();
        m_level = factory->CreateSpace("LevelSpace");
        // Update sends its event to the core, so the level with the rig in it is made the active
        // space.
        m_core->SetActiveSpace(m_level);
      }
      void TearDown() override
      {
        WindowFixture::TearDown();
        XInput::UseHeadlessPads();
      }

      // A game object in the level with a Transform at the position and the controller.
      template <typename Controller>
      Transform* Rig(const Vector3& position)
      {
        auto* object = GF_NEW(GameObjectComposition)();
        object->SetName("Rig");
        auto* transform = GF_NEW(Transform)();
        object->AddChild(transform);
        object->AddChild(GF_NEW(Controller)());
        // The object gets its space and its parent before Init, so the controller already knows
        // its level when it initialises. Stick events are dispatched to that level.
        object->SetSpaceRecursive(m_level);
        m_level->AddChild(object);
        object->Init();
        transform->SetTranslation(position);
        return transform;
      }

      // One frame of input: the window's pump, then the poll.
      void Poll()
      {
        // The pump comes first so that keys just fed to the window are there for the poll to see.
        Pump();
        UpdateEvent update(0.016f);
        m_input->Update(&update);
      }
      // A key stays down until it is fed again with down set to false, so successive calls build
      // up a set of held keys.
      void Hold(int key, bool down = true)
      {
        Win32::Feed::Key(m_window->GetWindowHandle(), {key, down});
        Poll();
      }
      void Update(float dt)
      {
        UpdateEvent event(dt);
        m_core->DispatchEvent("OnUpdate", &event, 0.0f);
      }
      // Skips the input system and sends the event a stick would cause. The button value tells
      // which stick moved: the tests use 0x40000 for the left and 0x80000 for the right.
      void Stick(unsigned button, float x, float y)
      {
        HardwareInputEvent event;
        event.deviceType = 2;
        event.button = button;
        event.buttonState = HardwareInputEvent::kStickPosition;
        event.dirX = x;
        event.dirY = y;
        m_level->DispatchEvent("HardwareInputEvent", &event, 0.0f);
      }
      static void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
      {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
      }

      InputSuperSystem* m_input = nullptr;
      ObjectHandle m_level;
    };

    TEST_F(CameraControllersTest, QZoomsOutByOneAndAHalfTimesASecond)
    {
      Transform* camera = Rig<OrbitController>(Vector3(0.0f, 0.0f, -10.0f));
      Hold('Q');
      Update(0.1f);
      // In 0.1 s the distance grows by 1.5 * 0.1 = 15 percent, from 10 to 11.5. Zooming in then
      // takes 15 percent off that, which gives 9.775.
      ExpectNear(camera->GetTranslation(), Vector3(0.0f, 0.0f, -11.5f));
      Hold('E');  // both held: E wins and zooms in
      Update(0.1f);
      ExpectNear(camera->GetTranslation(), Vector3(0.0f, 0.0f, -11.5f * 0.85f));
    }

    TEST_F(CameraControllersTest, ATurnsAboutTheVerticalAndDWinsOverIt)
    {
      Transform* camera = Rig<OrbitController>(Vector3(0.0f, 0.0f, -10.0f));
      Hold('D');
      Update(0.1f);  // 5 degrees about +y
      const Vector3 once = camera->GetTranslation();
      EXPECT_NEAR(Vector3Utils::Magnitude(once), 10.0f, 1e-4f) << "a turn keeps the distance";
      EXPECT_NEAR(once.y, 0.0f, 1e-5f);
      // 10 * sin(5 degrees) is about 0.872. The absolute value leaves open which way D turns.
      EXPECT_NEAR(std::fabs(once.x), 10.0f * std::sin(5.0f * 3.14159265f / 180.0f), 1e-4f);

      Hold('A');  // A and D together: D still wins, so the next step turns the same way again
      Update(0.1f);
      const Vector3 twice = camera->GetTranslation();
      // At 10 degrees x is about 1.736. Had A won, the camera would be back at 0, and had the keys
      // cancelled out, it would still be at 0.872.
      EXPECT_NEAR(std::fabs(twice.x), 10.0f * std::sin(10.0f * 3.14159265f / 180.0f), 1e-4f);
      EXPECT_GT(twice.x * once.x, 0.0f);
    }

    TEST_F(CameraControllersTest, WPitchesFiveDegreesAndTheOriginIsLeftAlone)
    {
      Transform* camera = Rig<OrbitController>(Vector3(0.0f, 0.0f, -10.0f));
      Hold('W');
      Update(0.1f);
      const Vector3 p = camera->GetTranslation();
      EXPECT_NEAR(Vector3Utils::Magnitude(p), 10.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(p.y), 10.0f * std::sin(5.0f * 3.14159265f / 180.0f), 1e-4f);
      EXPECT_NEAR(p.x, 0.0f, 1e-5f);

      // W is still held, so the next update does try to pitch. A NaN would fail the check, since
      // it is not near any number.
      camera->SetTranslation(Vector3());
      Update(0.1f);  // no direction to pitch about: no NaN, no move
      ExpectNear(camera->GetTranslation(), Vector3());
    }

    TEST_F(CameraControllersTest, AnOrbitWithoutATransformIsReported)
    {
      auto* object = GF_NEW(GameObjectComposition)();
      object->AddChild(GF_NEW(OrbitController)());
      object->SetSpaceRecursive(m_level);
      m_level->AddChild(object);
      object->Init();
      // Clears the reports made while setting up, so that only the one from the update is counted.
      GfTest::TakeReports();
      Update(0.1f);
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::OrbitController::Update",
                                        "An orbit controller can do nothing without a trasform!"));
    }

    TEST_F(CameraControllersTest, TheLeftStickMovesOneUnitAlongTheObjectsOwnAxisOrTenWithTheRightTrigger)
    {
      Transform* camera = Rig<CameraController>(Vector3(1.0f, 2.0f, 3.0f));
      camera->SetRotationZ(1.5707964f);  // its own x axis points along world +y
      Stick(0x40000, 0.7f, 0.0f);        // length does not matter
      ExpectNear(camera->GetTranslation(), Vector3(1.0f, 3.0f, 3.0f));

      // The trigger is not part of the stick event, so it has to be set on the pad and polled
      // before the stick moves. The third value of the state is the right trigger, and at 255 the
      // step grows from 1 to 10 units: y goes from 3 to 13.
      XInput::Headless::SetPadConnected(0, true);
      XInput::Headless::SetPadState(0, XInput::XINPUT_GAMEPAD{0, 0, 255, 0, 0, 0, 0});
      Poll();
      Stick(0x40000, 0.7f, 0.0f);
      ExpectNear(camera->GetTranslation(), Vector3(1.0f, 13.0f, 3.0f));

      // This replaces the whole pad state, so the right trigger is released and the step is one
      // unit again.
      XInput::Headless::SetPadState(0, XInput::XINPUT_GAMEPAD{0, 255, 0, 0, 0, 0, 0});
      Poll();
      Stick(0x40000, 0.0f, 0.5f);  // left trigger: along the world depth by −v.y
      ExpectNear(camera->GetTranslation(), Vector3(1.0f, 13.0f, 4.0f));
    }

    TEST_F(CameraControllersTest, AStickAtRestOrAnotherButtonMovesNothing)
    {
      Transform* camera = Rig<CameraController>(Vector3(1.0f, 2.0f, 3.0f));
      // A stick at rest has no direction, and scaling it to unit length would divide by zero. The
      // angles are checked for NaN below for the same reason.
      Stick(0x40000, 0.0f, 0.0f);
      Stick(0x1000, 1.0f, 0.0f);
      ExpectNear(camera->GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));
      float x = 0.0f, y = 0.0f, z = 0.0f;
      camera->GetRotationAngles(x, y, z);
      EXPECT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(z));
    }

    TEST_F(CameraControllersTest, TheRightStickTurnsTheBasisAndTheAnglesRebuildIt)
    {
      Transform* camera = Rig<CameraController>(Vector3());
      camera->SetRotationX(0.3f);
      camera->SetRotationY(-0.2f);
      camera->SetRotationZ(0.5f);
      const Matrix4 before = camera->GetRotationMatrix();
      // (0.6, 0.8) has length 1, so the expected angles are the same whether or not the controller
      // normalises the stick.
      Stick(0x80000, 0.6f, 0.8f);  // v = (0.6, −0.8): 0.6 degrees about z, then 0.8 about its x
      // The x axis is taken from the rotation before the turn about z, not after it.
      const Vector3 ownX = Matrix4::TransformDirection(before, Vector3(1.0f, 0.0f, 0.0f));
      const Matrix4 a = MatrixWithInverse::FromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), -0.6f).matrix;
      const Matrix4 b = MatrixWithInverse::FromAxisAngle(ownX, 0.8f).matrix;
      const Matrix4 after = camera->GetRotationMatrix();
      // Matrices are compared and not angles, because different sets of angles can describe the
      // same rotation. Three axes fix the whole rotation, and a turn of 0.6 degrees shifts an axis
      // by about 0.01, far above the tolerance.
      for (const Vector3& axis : {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)})
      {
        const Vector3 expected =
          Matrix4::TransformDirection(b, Matrix4::TransformDirection(a, Matrix4::TransformDirection(before, axis)));
        ExpectNear(Matrix4::TransformDirection(after, axis), expected, 1e-4f);
      }
    }
  }
}
