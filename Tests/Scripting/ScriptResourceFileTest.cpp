// What a script resource makes of files that are no script: a FIFO, a device, a file too
// large, a file with a NUL byte, and a script replaced by one of them while the game runs.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <random>

#include "ScriptTestSupport.h"
#include "Scripting/ScriptResource.h"
#include "Support/GuardedBuffer.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    namespace fs = std::filesystem;

    // Gives each test its own empty directory and its own factory, so files and resources of one
    // test cannot be seen by another.
    class ScriptFiles : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        // The engine comes first because it starts the interpreter, and the factory needs Python
        // to compile what it loads.
        ScriptFixture::SetUp();
        // The random number keeps test processes that run side by side out of one another's
        // directory.
        m_root = fs::temp_directory_path() / ("gf-script-files-" + std::to_string(std::random_device()()));
        fs::create_directories(m_root);
      }
      // remove_all deletes a symlink itself and does not follow it, so the link to /dev/zero goes
      // and the device stays.
      void TearDown() override { fs::remove_all(m_root); }

      std::string Path(const char* name) const { return (m_root / name).string(); }

      // Replaces whatever is at the path by a file of the kind.
      void Make(const char* name, const std::string& kind, const std::string& text = "")
      {
        const fs::path path = m_root / name;
        // The old entry has to go before a new one is written. Opening a leftover FIFO for writing
        // could block, and opening the link to /dev/zero would write to the device instead of
        // making a file. A path that does not exist is no error here.
        fs::remove(path);
        if (kind == "fifo")
          ASSERT_TRUE(GfTest::MakeFifo(path.string()));
        else if (kind == "zero")
          fs::create_symlink("/dev/zero", path);
        else if (kind == "oversized")
        {
          // The stream is a temporary, closed at the end of this statement, so the resize below
          // works on a finished file. The text is a valid script, which leaves the size as the
          // ground for refusal: one byte above the limit.
          std::ofstream(path, std::ios::binary) << "x = 1\n";
          fs::resize_file(path, ScriptResourceFactory::kMaxScriptBytes + 1);
        }
        else
          std::ofstream(path, std::ios::binary) << text;
      }

      fs::path m_root;
      ScriptResourceFactory m_factory;
    };

    const char* const kRefusedKinds[] = {"fifo", "zero", "oversized"};
  }

  TEST_F(ScriptFiles, AFileThatIsNoScriptIsRefusedWithAReport)
  {
    for (const char* kind : kRefusedKinds)
    {
      // The same name is used for all kinds. Make clears the entry of the previous round.
      Make("Refused.py", kind);
      ResourceBase* resource = m_factory.Create(HashString(Path("Refused.py").c_str()));
      auto* script = dynamic_cast<ScriptResource*>(resource);
      ASSERT_NE(script, nullptr) << kind;
      // Like a missing script, an empty module: running it does nothing.
      EXPECT_NE(script->GetCode(), nullptr) << kind;
      // Taking the reports also empties the list, so the count of one holds for this kind alone.
      const auto reports = GfTest::TakeReports();
      ASSERT_EQ(reports.size(), 1u) << kind;
      EXPECT_EQ(reports[0].level, kError) << kind;
      EXPECT_NE(reports[0].message.find("Refused.py is not read"), std::string::npos) << reports[0].message;
      m_factory.Destroy(resource);
    }
  }

  TEST_F(ScriptFiles, ANulByteIsReportedAsCPythonReportsIt)
  {
    // The explicit length carries the NUL into the string. Built from the bare literal, the string
    // would end after the first 15 characters and the file would be a valid script.
    Make("Nul.py", "text", std::string("nul_before = 1\n\0nul_after = 2\n", 31));
    ResourceBase* resource = m_factory.Create(HashString(Path("Nul.py").c_str()));
    auto* script = dynamic_cast<ScriptResource*>(resource);
    ASSERT_NE(script, nullptr);
    // Unlike a refused file, which yields an empty module, a script that was read but does not
    // compile leaves the code null.
    EXPECT_EQ(script->GetCode(), nullptr) << "the part before the NUL must not compile on its own";
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("Nul.py does not compile"), std::string::npos) << reports[0].message;
    EXPECT_NE(reports[0].message.find("source code string cannot contain null bytes"), std::string::npos)
      << reports[0].message;
    m_factory.Destroy(resource);
  }

  // Reloads one good script over six bad states of its file in a row, then runs the code it still
  // holds, and at last reloads a good file to show that the failures did not block a later change.
  TEST_F(ScriptFiles, AReloadThatFindsNoScriptKeepsTheLastGoodCode)
  {
    const HashString path(Path("Kept.py").c_str());
    Make("Kept.py", "text", "kept_value = 1\n");
    ResourceBase* good = m_factory.Create(path);
    // Drops whatever the first load reported, so the counts in the loop start from zero.
    GfTest::TakeReports();
    // The first three are refused when read, "missing" has no file at all, and the last two are
    // read but fail to compile.
    const char* const kinds[] = {"fifo", "zero", "oversized", "missing", "broken", "nul"};
    for (const char* kind : kinds)
    {
      const std::string k = kind;
      if (k == "missing")
        fs::remove(m_root / "Kept.py");
      else if (k == "broken")
        Make("Kept.py", "text", "kept_value = (\n");
      else if (k == "nul")
        Make("Kept.py", "text", std::string("kept_value = 2\0\n", 16));
      else
        Make("Kept.py", kind);
      // Getting the same pointer back means the resource stayed in place, so those who hold it
      // need not change anything.
      EXPECT_EQ(m_factory.Reload(good, path), good) << kind;
      EXPECT_EQ(GfTest::TakeReports().size(), 1u) << kind;
    }
    auto* script = dynamic_cast<ScriptResource*>(good);
    ASSERT_NE(script->GetCode(), nullptr);
    // Set to 0 first, so that the 1 read below can come from nothing but running the kept code.
    ASSERT_TRUE(RunPython("kept_value = 0"));
    Python::PyRef result(PyEval_EvalCode(script->GetCode(), script->GetGlobals(), script->GetGlobals()));
    EXPECT_EQ(EvalLong("kept_value"), 1);

    // After a reload that succeeds, the old pointer must not be used any more. From here on the
    // test touches and destroys the new resource alone.
    Make("Kept.py", "text", "kept_value = 5\n");
    // The old resource is freed, so the new one may take its address: its code tells them apart.
    ResourceBase* fresh = m_factory.Reload(good, path);
    auto* freshScript = dynamic_cast<ScriptResource*>(fresh);
    Python::PyRef freshResult(PyEval_EvalCode(freshScript->GetCode(), freshScript->GetGlobals(), freshScript->GetGlobals()));
    EXPECT_EQ(EvalLong("kept_value"), 5);
    EXPECT_TRUE(GfTest::TakeReports().empty());
    m_factory.Destroy(fresh);
  }
}
