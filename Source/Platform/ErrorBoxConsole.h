#pragma once
// The error box without a display: on a terminal it asks Yes/No/Cancel; otherwise it writes the
// report and answers No, so an unattended run never waits for an answer.
#include <cstdio>

#include "Platform/ErrorBox.h"

namespace Platform
{
  class ConsoleErrorBox final : public ErrorBox
  {
  public:
    // Reads answers from input when interactive; writes the report and the prompt to output.
    ConsoleErrorBox(std::FILE* input, std::FILE* output, bool interactive);
    BoxAnswer Show(const ErrorBoxRequest& request) override;

  private:
    std::FILE* m_input;
    std::FILE* m_output;
    bool m_interactive;
  };

  // Standard input and standard error, interactive when standard input is a terminal.
  ConsoleErrorBox& GetConsoleErrorBox();
}
