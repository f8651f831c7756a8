// Script resources on a changing tree: an edited script is compiled again after the reload
// delay and the next run runs the new code, while what the old code registered stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Os.h"
#include "ScriptTestSupport.h"
#include "Scripting/ScriptResource.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class ScriptedWatch : public Platform::DirectoryWatch
    {
    public:
      std::vector<std::string> Poll() override { return std::exchange(m_changed, {}); }
      std::vector<std::string> m_changed;
    };

    void Write(const std::filesystem::path& path, const std::string& text)
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << text;
    }

    class ScriptReload : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        m_root = std::filesystem::temp_directory_path() / ("gf-script-reload-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        Write(m_root / "Edited.py", "import Glimmerfen\n"
                                    "edited_value = 1\n"
                                    "class EditedComponent:\n    version = 1\n"
                                    "Glimmerfen.RegisterComponent('EditedComponent', EditedComponent)\n");
        m_resources = GF_NEW(ResourceManager)(m_root.string() + "/");
        auto watch = std::make_unique<ScriptedWatch>();
        m_watch = watch.get();
        m_resources->SetDirectoryWatch(std::move(watch));
        m_resources->SetTimeStepSource([] { return 0.25f; });
        m_resources->RegisterResourceFactory(HashString("ScriptResource"), GF_NEW(ScriptResourceFactory)());
        // The scripting system finds resources through the published manager.
        ::Glimmerfen::GetMeta<ResourceManager>()->InstanceToHandle(m_resources);
      }

      void TearDown() override
      {
        ::Glimmerfen::GetMeta<ResourceManager>()->InstanceToHandle(GetEngine().resources);
        GF_DELETE(m_resources);
        std::filesystem::remove_all(m_root);
      }

      // One frame of the resource manager.
      void Frame()
      {
        m_resources->Update(nullptr);
        m_resources->EndOfFrame();
      }

      std::filesystem::path m_root;
      ResourceManager* m_resources = nullptr;
      ScriptedWatch* m_watch = nullptr;
    };
  }

  TEST_F(ScriptReload, AnEditedScriptRunsItsNewCodeAfterTheReload)
  {
    ScriptingSuperSystem& scripting = *GetEngine().scripting;
    scripting.RunScript(HashString("Edited.py"));
    EXPECT_EQ(EvalLong("edited_value"), 1);

    Write(m_root / "Edited.py", "edited_value = 2\n");
    m_watch->m_changed.push_back("Edited.py");
    Frame();  // the change is seen; 0.25 s
    Frame();  // 0.5 s: not yet above the delay
    scripting.RunScript(HashString("Edited.py"));
    EXPECT_EQ(EvalLong("edited_value"), 1);
    // Running the old code again registers its class a second time, which is refused.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::RegisterComponent", "EditedComponent"));
    Frame();  // 0.75 s: compiled again
    scripting.RunScript(HashString("Edited.py"));
    EXPECT_EQ(EvalLong("edited_value"), 2);
    // The class the first version registered stays registered.
    EXPECT_NE(GetMetaByName(HashString("EditedComponent")), nullptr);
  }

  TEST_F(ScriptReload, AScriptBrokenByAnEditIsReportedOnceAndKeepsItsLastGoodCode)
  {
    ScriptingSuperSystem& scripting = *GetEngine().scripting;
    scripting.RunScript(HashString("Edited.py"));
    GfTest::TakeReports();
    ASSERT_TRUE(RunPython("edited_value = 10"));
    Write(m_root / "Edited.py", "edited_value = (\n");
    m_watch->m_changed.push_back("Edited.py");
    for (int i = 0; i < 3; ++i)
      Frame();
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("Edited.py"), std::string::npos);
    // Each later run runs the version that compiled last, and the compile error is not
    // reported again; that version registering its component a second time is.
    for (int run = 0; run < 2; ++run)
    {
      scripting.RunScript(HashString("Edited.py"));
      EXPECT_EQ(EvalLong("edited_value"), 1);
      ASSERT_TRUE(RunPython("edited_value = 10"));
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::RegisterComponent", "EditedComponent"));
    }

    // Mended, it runs the new version.
    Write(m_root / "Edited.py", "edited_value = 3\n");
    m_watch->m_changed.push_back("Edited.py");
    for (int i = 0; i < 3; ++i)
      Frame();
    scripting.RunScript(HashString("Edited.py"));
    EXPECT_EQ(EvalLong("edited_value"), 3);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(ScriptReload, AnUnreadableScriptCompilesAsAnEmptyModule)
  {
    ScriptResourceFactory factory;
    ResourceBase* resource = factory.Create(HashString((m_root / "missing.py").string().c_str()));
    auto* script = dynamic_cast<ScriptResource*>(resource);
    ASSERT_NE(script, nullptr);
    EXPECT_NE(script->GetCode(), nullptr);
    EXPECT_TRUE(GfTest::TakeReports().empty());
    factory.Destroy(resource);
  }

  TEST_F(ScriptReload, ByteOrderMarkAndWindowsLineEndsCompile)
  {
    Write(m_root / "Windows.py", "\xEF\xBB\xBFwindows_value = 5\r\nwindows_value += 1\r\n");
    ScriptResourceFactory factory;
    ResourceBase* resource = factory.Create(HashString((m_root / "Windows.py").string().c_str()));
    auto* script = dynamic_cast<ScriptResource*>(resource);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->GetCode(), nullptr);
    Python::PyRef result(PyEval_EvalCode(script->GetCode(), script->GetGlobals(), script->GetGlobals()));
    EXPECT_TRUE(result);
    EXPECT_EQ(EvalLong("windows_value"), 6);
    factory.Destroy(resource);
  }
}
