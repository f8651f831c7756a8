/*
 * Checks the path of a report from the macros to the message box, using a recorded box whose
 * contents the tests take back out and compare. The text is built from the active context lines
 * and the call site, then it is shown, thrown in exception mode, or kept by a hold. Taking the
 * reports empties the record, so each check sees just what was reported since the last one. The
 * callbacks, the break handler and the box answer are shared settings, which is why tests clear
 * their counters and set what they need before reporting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Platform/DebuggerBreak.h"
#include "Support/GfTest.h"
#include "Support/GfTestState.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  const char kFn[] = "Glimmerfen::Test::Check";

  // Builds the expected box text from the File line down; callers put the context lines and the
  // blank line in front. The level is passed padded to seven characters, "Error  " or "Warning",
  // so that its colon lines up with the labels above it.
  std::string Body(const char* file, int line, const char* level, const std::string& message)
  {
    return std::string("File    : ") + file + "\nLine    : " + std::to_string(line) + "\nFunction: " + kFn + "\n" +
           level + " : " + message + "\n\nBreak and debug the code?";
  }

  int g_breaks = 0;
  // Takes the place of a real debugger break, so a Yes answer can be counted without stopping the
  // test run.
  void CountBreak() { ++g_breaks; }

  std::string g_order;
  // Notes how many reports the box has recorded at the moment the callback runs. A 0 shows that it
  // ran ahead of the box; a 1 would mean the box had come first.
  void BeforeBox() { g_order += "before(" + std::to_string(GfTest::TakeReports().size()) + ")"; }
  void AfterError() { g_order += "after"; }
}

TEST(ErrorReport, EmptyContextStackStartsWithTheBlankLine)
{
  // The macro reports its own line, so this must stay directly above it; a line put between them
  // makes the comparison of the text fail.
  const int line = __LINE__ + 1;
  GF_ERROR(kFn, "Nothing at %d", 7);
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  // With no context active the context part is empty, and just the newline that ends it is left at
  // the top.
  EXPECT_EQ(reports[0].text, "\n" + Body(__FILE__, line, "Error  ", "Nothing at 7"));
  EXPECT_EQ(reports[0].message, "Nothing at 7");
  EXPECT_EQ(reports[0].function, kFn);
  EXPECT_EQ(reports[0].level, 1);
}

TEST(ErrorReport, ContextLinesHeadTheReportOutermostFirst)
{
  struct Case
  {
    int contexts;
    int level;
    const char* head;
    const char* levelName;
  };
  const Case cases[] = {
    {1, kError, "Running game loop\n\n", "Error  "},
    {2, kWarning, "Running game loop\nCreating object Crate7.\n\n", "Warning"},
  };
  for (const Case& c : cases)
  {
    // Rebuilt on each pass, so the second case starts again with one context line and not with
    // two.
    ErrorContext outer("Running game loop");
    int line;
    if (c.contexts == 2)
    {
      // The context ends with this block, so the report has to be made inside it to carry both
      // lines.
      ErrorContext inner("Creating object %s.", "Crate7");
      line = __LINE__ + 1;
      GF_REPORT(c.level, kFn, "bad %s", "value");
    }
    else
    {
      line = __LINE__ + 1;
      GF_REPORT(c.level, kFn, "bad %s", "value");
    }
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, c.head + Body(__FILE__, line, c.levelName, "bad value"));
  }
}

TEST(ErrorReport, ContextIsPoppedWithItsScope)
{
  {
    ErrorContext gone("Loading xml document %s", "Level1.xml");
  }
  // FormatReport gives the text without the closing question about breaking, so Body cannot serve
  // here. The leading newline with nothing before it proves that the context from the closed scope
  // is gone.
  EXPECT_EQ(FormatReport(0, "F", "f.cpp", 3, "m"), "\nFile    : f.cpp\nLine    : 3\nFunction: F\nWarning : m\n");
}

TEST(ErrorReport, LongMessagesAndContextsAreCutAt255Characters)
{
  const std::string name(300, 'n');
  ErrorContext context("%s", name.c_str());
  EXPECT_EQ(std::string(context.GetText()), name.substr(0, 255));
  GF_WARNING(kFn, "%s", std::string(300, 'm').c_str());
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, std::string(255, 'm'));
  // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
  // check: the cut context line, then the blank line.
  EXPECT_EQ(reports[0].text.rfind(name.substr(0, 255) + "\n\n", 0), 0u);
}

// The limit is 255 bytes, but a character that would cross it is dropped whole. With 252 letters
// and a 4-byte emoji the text is 256 bytes long, so it is cut back to 252; with 251 letters the
// emoji ends exactly at 255 and stays.
TEST(ErrorReport, CutNeverSplitsAUtf8Sequence)
{
  struct Case
  {
    std::string text;
    std::string kept;
  };
  const std::string e = "\xc3\xa9";            // 2 bytes
  const std::string han = "\xe4\xb8\xad";      // 3 bytes
  const std::string emoji = "\xf0\x9f\x98\x80";  // 4 bytes
  const Case cases[] = {
    {std::string(253, 'a') + e + "zz", std::string(253, 'a') + e},   // ends exactly at 255
    {std::string(254, 'a') + e, std::string(254, 'a')},              // the lead byte would be orphaned
    {std::string(253, 'a') + han, std::string(253, 'a')},
    {std::string(252, 'a') + emoji + "b", std::string(252, 'a')},
    {std::string(251, 'a') + emoji + "b", std::string(251, 'a') + emoji},
    // Not UTF-8 (more continuation bytes than a sequence can have): a plain byte cut.
    {std::string(251, 'a') + std::string(5, '\x80'), std::string(251, 'a') + std::string(4, '\x80')},
  };
  for (const Case& c : cases)
  {
    GF_WARNING(kFn, "%s", c.text.c_str());
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, c.kept) << "input of " << c.text.size() << " bytes";
    // Context lines must follow the same cutting rule as messages.
    ErrorContext context("%s", c.text.c_str());
    EXPECT_EQ(std::string(context.GetText()), c.kept);
  }
}

TEST(ErrorReport, ExceptionModeThrowsTheMessageAloneOnlyInsideTheGuards)
{
  g_order.clear();
  SetBeforeErrorBoxCallback(BeforeBox);
  SetAfterErrorCallback(AfterError);
  ErrorContext context("Running game loop");
  {
    ExceptionModeGuard outer;
    {
      // The guards nest: the end of the inner one must leave the mode on for as long as the outer
      // one lives.
      ExceptionModeGuard inner;
      EXPECT_TRUE(InExceptionMode());
    }
    EXPECT_TRUE(InExceptionMode());
    try
    {
      GF_ERROR(kFn, "Member {%s} not found", "m_x");
      ADD_FAILURE() << "no exception in exception mode";
    }
    catch (const Error::ErrorLogger::EL_Exception& e)
    {
      // The exception carries the formatted message without the context line, the file or the
      // level.
      EXPECT_EQ(e.GetMessage(), "Member {m_x} not found");
    }
    EXPECT_TRUE(g_order.empty()) << "no callback runs for a thrown report";
  }
  EXPECT_FALSE(InExceptionMode());
  GF_ERROR(kFn, "shown");
  // Outside the guards the same macro goes to the box: the first callback finds no report recorded
  // yet, and the second runs after it.
  EXPECT_EQ(g_order, "before(0)after");
  EXPECT_TRUE(GfTest::TookOneReport(1, kFn, "shown"));
}

TEST(ErrorReport, BoxAnswersYesBreaksAtTheSiteAndNoContinues)
{
  g_breaks = 0;
  Platform::SetBreakHandler(CountBreak);
  GfTest::SetBoxAnswer(Platform::BoxAnswer::Yes);
  // A direct call just returns the answer, true for Yes. The break belongs to the macro, at the
  // place of the error, so the two calls here count one break.
  EXPECT_TRUE(ReportError(kError, kFn, "f.cpp", 1, "x"));
  GF_ERROR(kFn, "break here");
  EXPECT_EQ(g_breaks, 1);
  GfTest::SetBoxAnswer(Platform::BoxAnswer::No);
  EXPECT_FALSE(ReportError(kWarning, kFn, "f.cpp", 1, "x"));
  GF_WARNING(kFn, "go on");
  EXPECT_EQ(g_breaks, 1);
  // Two direct calls and two macros, each shown once whatever the answer was.
  EXPECT_EQ(GfTest::TakeReports().size(), 4u);
}

TEST(ErrorReport, AHoldShowsOnlyTheFirstReportWithTheContextItHad)
{
  g_order.clear();
  SetAfterErrorCallback(AfterError);
  {
    ReportHold hold;
    {
      GF_ERROR_CONTEXT("Reading %s", "a.png");
      GF_ERROR(kFn, "first");
      GF_WARNING(kFn, "second");
    }
    // Both reports are counted, though just the first can be shown later.
    EXPECT_EQ(hold.Count(), 2u);
    EXPECT_TRUE(GfTest::TakeReports().empty()) << "nothing is shown while held";
    EXPECT_EQ(g_order, "") << "no box was shown, so there is nothing to come back from";
    EXPECT_FALSE(hold.ShowFirst());
    EXPECT_EQ(hold.Count(), 0u);
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "first");
    // The context scope closed before ShowFirst, so its line can be here only if it was captured
    // when the report was made.
    EXPECT_EQ(reports[0].text.rfind("Reading a.png\n", 0), 0u) << reports[0].text;
    GF_ERROR(kFn, "after");
    EXPECT_EQ(GfTest::TakeReports().size(), 1u) << "a report after ShowFirst is shown at once";
  }
  {
    ReportHold dropped;
    GF_ERROR(kFn, "never shown");
  }
  EXPECT_TRUE(GfTest::TakeReports().empty()) << "a hold that ends drops what it holds";
  {
    ReportHold outer;
    {
      ReportHold inner;
      GF_ERROR(kFn, "inner");
      GF_ERROR(kFn, "inner again");
      // With another hold around it, showing passes the report outwards instead of opening a box.
      // Of the two reports held here just the first moves on, which gives the outer count of 1.
      inner.ShowFirst();
    }
    EXPECT_EQ(outer.Count(), 1u) << "the inner hold's report goes to the outer one";
    outer.ShowFirst();
    EXPECT_TRUE(GfTest::TookOneReport(kError, kFn, "inner"));
  }
  SetAfterErrorCallback(nullptr);
  EXPECT_EQ(g_order, "after");
}

TEST(ErrorReport, BoxIsCaptionedBreak)
{
  GF_WARNING(kFn, "caption");
  const auto entries = GfTest::Recorder().Take();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].caption, "Break!");
}

// Runs in a child process because Cancel ends the program. Should the report return, the child
// would exit with 0 and the expected code 1 would not match.
TEST(ErrorReportDeathTest, CancelEndsTheProcessWithCode1)
{
  EXPECT_EXIT(
    {
      GfTest::SetBoxAnswer(Platform::BoxAnswer::Cancel);
      GF_WARNING(kFn, "quit");
      std::exit(0);
    },
    testing::ExitedWithCode(1), "");
}

namespace
{
  struct ReportsWhenDestroyed
  {
    // Runs during stack unwinding, where an exception leaving the destructor would end the
    // program.
    ~ReportsWhenDestroyed() { GF_ERROR(kFn, "from a destructor"); }
  };
}

TEST(ErrorReport, NoThrowWhileAnotherExceptionUnwinds)
{
  ExceptionModeGuard guard;
  try
  {
    // Must be created before the throw, so that its destructor runs while the first exception is
    // in flight.
    ReportsWhenDestroyed reporter;
    throw std::runtime_error("first");
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "first");
  }
  // Although exception mode is on, the report takes the ordinary way to the box and is not lost.
  EXPECT_TRUE(GfTest::TookOneReport(1, kFn, "from a destructor"));
}
