/*
 * Turns a failed check into one bounded message, then throws it, holds it or shows it in a box,
 * tried in that order. ErrorContext objects push themselves on a shared stack, which FormatReport
 * walks to head the report. The innermost ReportHold, reached through g_hold, collects finished
 * reports until ShowFirst passes one on. The stack and the hold chain rely on scopes closing in
 * reverse order of opening.
 */
#include "Utilities/ErrorReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "Platform/DebuggerBreak.h"
#include "Platform/ErrorBox.h"
#include "Utilities/Utf8Cut.h"

namespace Glimmerfen
{
  namespace
  {
    std::vector<const ErrorContext*>& ContextStack()
    {
      static std::vector<const ErrorContext*> stack;
      return stack;
    }

    int g_exceptionDepth = 0;
    ReportHold* g_hold = nullptr;
    ErrorCallback g_beforeBox = nullptr;
    ErrorCallback g_afterError = nullptr;

    // Formats into out (kMaxReportText + 1 bytes), cutting longer results at a code-point boundary.
    void FormatCut(char* out, const char* format, va_list args)
    {
      // One byte more than is kept, so the cut can see whether it splits a sequence.
      char buffer[kMaxReportText + 2];
      const int written = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
      std::size_t length = 0;
      if (written > 0)
      {
        // vsnprintf returns the full length even when it truncates, so it is capped at what the
        // buffer holds: a 300-byte result gives available = 256, then a cut to at most 255. A
        // negative result, meaning formatting failed, leaves an empty text.
        const std::size_t available =
          static_cast<std::size_t>(written) < sizeof(buffer) - 1 ? static_cast<std::size_t>(written) : sizeof(buffer) - 1;
        length = Utils::Utf8CutLength(buffer, available, kMaxReportText);
      }
      std::memcpy(out, buffer, length);
      out[length] = '\0';
    }

    void FormatCutList(char* out, const char* format, ...)
    {
      va_list args;
      va_start(args, format);
      FormatCut(out, format, args);
      va_end(args);
    }

    const char* LevelName(int level) { return level == kWarning ? "Warning" : "Error  "; }

    bool ShowBox(int level, const char* function, const char* message, std::string text)
    {
      if (g_beforeBox)
        g_beforeBox();
      text += "\nBreak and debug the code?";
      const Platform::ErrorBoxRequest request{level, function, message, text.c_str(), "Break!"};
      switch (Platform::GetErrorBox().Show(request))
      {
        case Platform::BoxAnswer::Yes:
          return true;
        case Platform::BoxAnswer::Cancel:
          // Ends the process from inside the reporting call: static destructors run, but locals on
          // the stack are not unwound.
          std::exit(1);
        case Platform::BoxAnswer::No:
          break;
      }
      return false;
    }
  }

  std::string FormatReport(int level, const char* function, const char* file, int line, const char* message)
  {
    std::string report;
    // Outermost context first; a deferred line is formatted here, when GetText first asks for it.
    for (const ErrorContext* context : ContextStack())
    {
      report += context->GetText();
      report += '\n';
    }
    report += '\n';
    report += "File    : ";
    report += file ? file : "";
    report += "\nLine    : ";
    report += std::to_string(line);
    report += "\nFunction: ";
    report += function ? function : "";
    report += '\n';
    report += LevelName(level);
    report += " : ";
    report += message ? message : "";
    report += '\n';
    return report;
  }

  bool ReportError(int level, const char* function, const char* file, int line, const char* format, ...)
  {
    char message[kMaxReportText + 1];
    va_list args;
    va_start(args, format);
    FormatCut(message, format, args);
    va_end(args);

    // Throwing while another exception unwinds (a destructor, a placement delete) would end the
    // process, so such a report takes the box path instead.
    if (InExceptionMode() && std::uncaught_exceptions() == 0)
      throw Error::ErrorLogger::EL_Exception(message);

    // Built even when the report will be held, because the contexts on the stack may be gone by
    // the time ShowFirst runs.
    std::string text = FormatReport(level, function, file, line, message);
    if (g_hold)
    {
      g_hold->m_held.push_back({level, function ? function : "", message, std::move(text)});
      return false;
    }
    return ShowBox(level, function ? function : "", message, std::move(text));
  }

  ReportHold::ReportHold() : m_outer(g_hold) { g_hold = this; }

  ReportHold::~ReportHold()
  {
    // After ShowFirst this hold is already unlinked; restoring m_outer again could displace a hold
    // installed since.
    if (m_holding)
      g_hold = m_outer;
  }

  bool ReportHold::ShowFirst()
  {
    if (m_holding)
    {
      // Unlinked before showing, so a report raised from the before-box callback does not land in
      // this hold.
      m_holding = false;
      g_hold = m_outer;
    }
    if (m_held.empty())
      return false;
    Held first = std::move(m_held.front());
    m_held.clear();
    // Held by an outer hold in its turn, or shown now.
    if (g_hold)
    {
      g_hold->m_held.push_back(std::move(first));
      return false;
    }
    return ShowBox(first.level, first.function.c_str(), first.message.c_str(), std::move(first.text));
  }

  void SetBeforeErrorBoxCallback(ErrorCallback callback) { g_beforeBox = callback; }
  void SetAfterErrorCallback(ErrorCallback callback) { g_afterError = callback; }

  void RunAfterErrorCallback()
  {
    // A held report showed no box, so there is nothing to come back from yet.
    if (g_afterError && !g_hold)
      g_afterError();
  }

  void BreakIntoDebugger() { Platform::BreakIntoDebugger(); }

  ErrorContext::ErrorContext(const char* format, ...)
  {
    va_list args;
    va_start(args, format);
    FormatCut(m_text, format, args);
    va_end(args);
    ContextStack().push_back(this);
  }

  ErrorContext::ErrorContext(const DeferredContextLine& line) : m_deferred(line), m_pending(true)
  {
    ContextStack().push_back(this);
  }

  const char* ErrorContext::GetText() const
  {
    // Formats once and keeps the result in m_text, so later reports within the same scope reuse
    // it.
    if (m_pending)
    {
      m_pending = false;
      FormatCutList(m_text, m_deferred.format, m_deferred.first ? m_deferred.first : "",
                    m_deferred.second ? m_deferred.second : "");
    }
    return m_text;
  }

  ErrorContext::~ErrorContext()
  {
    std::vector<const ErrorContext*>& stack = ContextStack();
    // Removes the last entry, whichever it is, so contexts must end in reverse order of
    // construction, as scoped objects do.
    if (!stack.empty())
      stack.pop_back();
  }

  // A depth rather than a flag, so an inner guard that ends leaves the outer one's mode in force.
  ExceptionModeGuard::ExceptionModeGuard() { ++g_exceptionDepth; }
  ExceptionModeGuard::~ExceptionModeGuard() { --g_exceptionDepth; }
  bool InExceptionMode() { return g_exceptionDepth > 0; }
}
