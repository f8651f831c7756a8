// The main of every test executable: publishes the engine allocator, records error reports
// instead of showing them, and fails a test that leaves a level-1 report it did not take.
#include <gtest/gtest.h>

#include <vector>

#include "Support/GfTestState.h"
#include "Platform/DebuggerBreak.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/HashString.h"

namespace
{
  std::vector<void (*)()>& EndSteps()
  {
    static std::vector<void (*)()> steps;
    return steps;
  }

  class ReportListener final : public testing::EmptyTestEventListener
  {
  public:
    void OnTestStart(const testing::TestInfo&) override
    {
      GfTest::Recorder().Reset();
      Glimmerfen::SetBeforeErrorBoxCallback(nullptr);
      Glimmerfen::SetAfterErrorCallback(nullptr);
      Platform::SetBreakHandler(nullptr);
    }

    // Runs before the result printer's OnTestEnd (listeners end in reverse order), so the
    // failure shows in the test's own result.
    void OnTestEnd(const testing::TestInfo&) override
    {
      for (const auto& entry : GfTest::Recorder().Take())
        if (entry.level >= Glimmerfen::kError)
          ADD_FAILURE() << "Untaken error report from " << entry.function << ":\n" << entry.text;
    }
  };
}

void GfTest::AtTestsEnd(void (*step)())
{
  EndSteps().push_back(step);
}

int main(int argc, char** argv)
{
  auto* allocator = new Glimmerfen::EngineAllocator();
  Glimmerfen::SetGlobalAllocator(allocator);
  Platform::SetErrorBox(&GfTest::Recorder());

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ReportListener());
  const int result = RUN_ALL_TESTS();

  // Teardown in the engine's order: what the suites brought up (the interpreter), the strings,
  // the allocator last.
  for (void (*step)() : EndSteps())
    step();
  Glimmerfen::ReleaseHashStrings();
  Platform::SetErrorBox(nullptr);
  delete allocator;
  return result;
}
