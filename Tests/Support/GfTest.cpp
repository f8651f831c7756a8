/*
 * Turns what the shared recorder captured into plain Report values that a suite can compare.
 * Reading the reports also drains the recorder, so each one is seen once.
 */
#include "Support/GfTest.h"

#include "Support/GfTestState.h"

namespace GfTest
{
  Platform::RecordingErrorBox& Recorder()
  {
    static Platform::RecordingErrorBox recorder;
    return recorder;
  }

  std::vector<Report> TakeReports()
  {
    std::vector<Report> reports;
    for (auto& entry : Recorder().Take())
      reports.push_back({entry.level, std::move(entry.function), std::move(entry.message), std::move(entry.text)});
    return reports;
  }

  void SetBoxAnswer(Platform::BoxAnswer answer) { Recorder().SetAnswer(answer); }

  bool TookOneReport(int level, const std::string& function, const std::string& messagePart)
  {
    const std::vector<Report> reports = TakeReports();
    // The size test comes first because it guards reports[0]; a mismatch has already consumed the
    // reports as well.
    return reports.size() == 1 && reports[0].level == level && reports[0].function == function &&
           reports[0].message.find(messagePart) != std::string::npos;
  }

  std::string FixturePath(const std::string& relative) { return std::string(GF_FIXTURES_DIR) + "/" + relative; }
}
