// The Core's start-up with a configuration document from a fixture tree: the systems, the
// start-up scripts and the global configuration, in order.
#include "CoreFixture.h"

#include "Core/DataBank.h"
#include "Core/ResourceManager.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"
#include <algorithm>

namespace CoreLoopTest
{
  // Start-up with a configuration document from a fixture tree.
  class CoreStartUpTest : public CoreFixture
  {
  protected:
    void SetUp() override
    {
      // Comes first, because Add needs the Core that the base makes.
      CoreFixture::SetUp();
      m_scripting = Add(GF_NEW(ScriptingStandIn)());
      // Moved before the Factory, as the program entry orders them.
      auto& order = const_cast<std::vector<SuperSystem*>&>(m_core->GetSuperSystems());
      // The swap counts on the Factory, added by the base, being entry 0 and scripting entry 1.
      // The reference is to the Core's own list, so the cast lets the test reorder it in place.
      std::swap(order[0], order[1]);
      m_resources = Add(GF_NEW(ResourceManager)(GfTest::FixturePath("CoreStartUp/Resources/")));
      m_resources->SetDirectoryWatch(nullptr);
      m_core->GetDataBank()->SetDatum("ResourceManager", VariantRef::OfObject(m_resources));
      m_window = AddRecorder("Window");
      m_graphics = AddRecorder("Graphics");
      m_listener = GF_NEW(Listener)();
      // From here on ShutDownCore frees the listener.
      m_listeners.push_back(m_listener);
      ConnectMember(static_cast<Object*>(m_core), "OnStartUp", m_listener, &Listener::OnStartUp);
    }

    ScriptingStandIn* m_scripting = nullptr;
    ResourceManager* m_resources = nullptr;
    RecordingSystem* m_window = nullptr;
    RecordingSystem* m_graphics = nullptr;
    Listener* m_listener = nullptr;
  };

  TEST_F(CoreStartUpTest, StartsSystemsInOrderThenRunsScriptsThenAppliesGlobalConfig)
  {
    // Moves the counter off zero, so that the clock reading 0 further down can only mean it was
    // initialised during start-up.
    m_time.Advance(5.0);
    m_core->StartUp("GameCoreConfig.xml");
    // All systems are up before the first script runs, and handlers are told last. The Factory and
    // the ResourceManager start too but write nothing to this log.
    const std::vector<std::string> expected = {
      "ScriptingSuperSystem StartUp", "Window StartUp", "Graphics StartUp",
      "run Aardvark.py", "run Helpers.py",  // "Script Dependencies", in name order
      "run Mover.py",                       // "Components", without its subfolders
      "run StartUp.py",                     // the configured start-up script
      "OnStartUp",
    };
    EXPECT_EQ(Log(), expected);

    // The handle still resolves after StartUp has returned, so the configuration object outlives
    // the start-up.
    Object* configuration = m_listener->m_configuration.Get();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->GetName(), HashString("Config"));
    // Systems and handlers are given the same configuration object.
    EXPECT_EQ(m_window->m_configuration, m_listener->m_configuration);
    EXPECT_EQ(m_listener->m_kinds, (std::vector<int>{CoreInitializationEvent::kStartUp}));
    EXPECT_EQ(configuration->GetSpaceObject(), Level()) << "built inside LevelSpace";
    EXPECT_EQ(m_factory->GetStartLevel(), HashString("TestLevel.xml"));
    EXPECT_EQ(m_factory->GetCurrentLevel(), HashString("TestLevel.xml"));
    EXPECT_TRUE(m_core->GetShowSplashScreens());
    EXPECT_TRUE(m_clock->IsInitialized());
    EXPECT_NEAR(m_clock->Now(), 0.0, 1e-9) << "the clock starts at start-up";
    ShutDownCore();
  }

  TEST_F(CoreStartUpTest, EmptyGlobalConfigKeysChangeNothing)
  {
    m_core->StartUp("MinimalConfig.xml");
    // Other scripts may still run with this document; only the configured one must be absent.
    for (const std::string& line : Log())
      EXPECT_NE(line, "run StartUp.py");
    // A name without text is how an unset level reads.
    EXPECT_FALSE(m_factory->GetStartLevel().HasText());
    EXPECT_FALSE(m_factory->GetCurrentLevel().HasText());
    EXPECT_FALSE(m_core->GetShowSplashScreens());
    ShutDownCore();
  }

  TEST_F(CoreStartUpTest, AMissingOrBrokenConfigurationIsReportedAndStartUpGoesOn)
  {
    // Both documents are tried on the same Core, so StartUp runs twice before the one shut-down.
    for (const char* file : {"NoSuchConfig.xml", "BrokenConfig.xml"})
    {
      SCOPED_TRACE(file);
      // Keeps the last line checked below from being the "OnStartUp" of the document before.
      Log().clear();
      m_core->StartUp(file);
      const auto reports = GfTest::TakeReports();
      ASSERT_FALSE(reports.empty());
      bool named = false;
      // One failure may give several reports, and it is enough that one of them names the
      // document.
      for (const GfTest::Report& report : reports)
        named |= report.text.find(file) != std::string::npos;
      EXPECT_TRUE(named) << "a report names the document";
      ASSERT_FALSE(Log().empty());
      EXPECT_EQ(Log().back(), "OnStartUp");
      EXPECT_FALSE(m_listener->m_configuration.IsValid());
      // Compared with an empty handle, which is stricter than asking whether it is valid: a handle
      // to an object built and then destroyed would be invalid too.
      EXPECT_EQ(m_window->m_configuration, ObjectHandle());
      EXPECT_FALSE(m_factory->GetStartLevel().HasText()) << "nothing half-built is applied";
    }
    ShutDownCore();
  }
}
