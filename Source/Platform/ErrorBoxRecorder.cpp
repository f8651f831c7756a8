/*
 * Records reports in order and returns a preset answer without waiting.
 */
#include "Platform/ErrorBoxRecorder.h"

#include <utility>

namespace Platform
{
  BoxAnswer RecordingErrorBox::Show(const ErrorBoxRequest& request)
  {
    // Copies the text, since the request holds bare pointers; null becomes an empty string.
    m_entries.push_back({request.level, request.function ? request.function : "", request.message ? request.message : "",
                         request.text ? request.text : "", request.caption ? request.caption : ""});
    return m_answer;
  }

  // The preset answer survives this, unlike Reset.
  std::vector<RecordingErrorBox::Entry> RecordingErrorBox::Take() { return std::exchange(m_entries, {}); }

  void RecordingErrorBox::Reset()
  {
    m_entries.clear();
    m_answer = BoxAnswer::No;
  }
}
