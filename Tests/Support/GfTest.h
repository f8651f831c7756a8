#pragma once
// Test support shared by every suite. The test main installs the engine allocator and the
// error recorder; each test starts with no recorded reports, and a level-1 report that the test
// did not take with TakeReports() fails it when it ends. Before each test the recorder answers No
// again and the error callbacks and the debugger-break handler are cleared.
#include <string>
#include <vector>

#include "Platform/ErrorBox.h"

namespace GfTest
{
  struct Report
  {
    int level;
    std::string function;
    std::string message;
    std::string text;  // the whole report as the box shows it
  };

  // The reports recorded since the test began or since the last call; clears them.
  std::vector<Report> TakeReports();
  // How the recorder answers the next reports (No unless a test says otherwise; reset per test).
  void SetBoxAnswer(Platform::BoxAnswer answer);
  // True when exactly one report was recorded and it matches level, function and a part of
  // its message; takes the reports.
  bool TookOneReport(int level, const std::string& function, const std::string& messagePart);

  // Path of a file below Tests/Fixtures.
  std::string FixturePath(const std::string& relative);
}
