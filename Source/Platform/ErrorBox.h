#pragma once
// The "Break!" Yes/No/Cancel box that error reports are shown in.
#include <string>

namespace Platform
{
  enum class BoxAnswer
  {
    Yes,     // break into the debugger
    No,      // continue
    Cancel,  // end the process with exit code 1
  };

  struct ErrorBoxRequest
  {
    int level;             // 0 warning, 1 error
    const char* function;  // the reporting function
    const char* message;   // the formatted message alone
    const char* text;      // the whole report as shown, ending in "\nBreak and debug the code?"
    const char* caption;   // "Break!"
  };

  class ErrorBox
  {
  public:
    virtual ~ErrorBox() = default;
    virtual BoxAnswer Show(const ErrorBoxRequest& request) = 0;
  };

  // The installed box; by default the console box (a prompt when standard input is a
  // terminal, otherwise the report on standard error and the answer No).
  ErrorBox& GetErrorBox();
  // Installs a box (the recorder in tests, SDL's box once a window exists); null restores the default.
  void SetErrorBox(ErrorBox* box);
}
