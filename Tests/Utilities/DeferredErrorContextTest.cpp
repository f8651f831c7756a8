#include <gtest/gtest.h>

#include <string>

#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  const char kFn[] = "Glimmerfen::Test::Deferred";

  // A deferred line heads a report exactly as the same line formatted at once would, in its
  // place on the stack, and is cut at the same length.
  TEST(DeferredErrorContext, HeadsAReportLikeTheSameLineFormattedAtOnce)
  {
    const std::string longName(300, 'x');
    struct Case
    {
      const char* first;
      const char* second;
      std::string line;
    };
    const Case cases[] = {
      {"Speed", "BenchTarget", "Accessing {Speed} data from {BenchTarget} type..."},
      {nullptr, "Crate", "Accessing {} data from {Crate} type..."},
      {longName.c_str(), "T", ("Accessing {" + longName + "} data from {T} type...").substr(0, 255)},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.line.substr(0, 40));
      ErrorContext outer("Running game loop");
      std::string text;
      {
        const ErrorContext deferred(DeferredContextLine{"Accessing {%s} data from {%s} type...", c.first, c.second});
        ErrorContext inner("Inner %d", 3);
        GF_ERROR(kFn, "bad");
        const auto reports = GfTest::TakeReports();
        ASSERT_EQ(reports.size(), 1u);
        text = reports[0].text;
        EXPECT_EQ(std::string(deferred.GetText()), c.line);
      }
      EXPECT_EQ(text.rfind("Running game loop\n" + c.line + "\nInner 3\n\n", 0), 0u) << text;
      // Popped with its scope like any other line.
      GF_WARNING(kFn, "after");
      const auto after = GfTest::TakeReports();
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].text.rfind("Running game loop\n\nFile", 0), 0u) << after[0].text;
    }
  }
}
