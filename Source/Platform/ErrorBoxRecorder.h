#pragma once
// The error box of tests: keeps every report and answers as the test says.
#include <string>
#include <vector>

#include "Platform/ErrorBox.h"

namespace Platform
{
  class RecordingErrorBox final : public ErrorBox
  {
  public:
    struct Entry
    {
      int level;
      std::string function;
      std::string message;
      std::string text;
      std::string caption;
    };

    BoxAnswer Show(const ErrorBoxRequest& request) override;

    void SetAnswer(BoxAnswer answer) { m_answer = answer; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The entries recorded so far; clears them.
    std::vector<Entry> Take();
    // Forgets the entries and answers No again.
    void Reset();

  private:
    std::vector<Entry> m_entries;
    BoxAnswer m_answer = BoxAnswer::No;
  };
}
