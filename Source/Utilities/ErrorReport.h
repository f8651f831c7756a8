#pragma once
// Error reporting: one reporter for every check of the engine, headed by the error-context stack.
#include <string>
#include <vector>

namespace Glimmerfen
{
  enum ErrorLevel
  {
    kWarning = 0,
    kError = 1,
  };

  constexpr int kMaxReportText = 255;

  // Formats, heads with the context stack and shows the report (or throws in exception
  // mode). Returns true when the developer chose to break into the debugger.
  bool ReportError(int level, const char* function, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

  // The report text exactly as the box shows it, without "\nBreak and debug the code?".
  std::string FormatReport(int level, const char* function, const char* file, int line, const char* message);

  using ErrorCallback = void (*)();
  void SetBeforeErrorBoxCallback(ErrorCallback callback);
  void SetAfterErrorCallback(ErrorCallback callback);
  // Runs the after-error callback when one is installed (the third step of a reporting site).
  void RunAfterErrorCallback();
  // Breaks into an attached debugger; does nothing without one.
  void BreakIntoDebugger();

  // A context line of two strings ("%s" twice in the format) formatted only when a report shows
  // it, for paths that push a context on every call and seldom report. The format and both
  // strings must outlive the context.
  struct DeferredContextLine
  {
    const char* format;
    const char* first;
    const char* second;
  };

  // Pushes one formatted line (at most 255 characters) on the error-context stack for its scope.
  class ErrorContext
  {
  public:
    explicit ErrorContext(const char* format, ...) __attribute__((format(printf, 2, 3)));
    explicit ErrorContext(const DeferredContextLine& line);
    ~ErrorContext();
    ErrorContext(const ErrorContext&) = delete;
    ErrorContext& operator=(const ErrorContext&) = delete;
    const char* GetText() const;

  private:
    mutable char m_text[kMaxReportText + 1];
    DeferredContextLine m_deferred{};
    mutable bool m_pending = false;
  };

  // While one lives (and no exception mode asks for throws), reports are held instead of shown,
  // each with the context stack it had. ShowFirst shows the first one held as it would have been
  // shown and drops the rest: one failure that several layers each report (a reader, a loader and
  // the factory above them all finding the same file wrong) reaches the developer once.
  class ReportHold
  {
  public:
    ReportHold();
    // Drops whatever is still held.
    ~ReportHold();
    ReportHold(const ReportHold&) = delete;
    ReportHold& operator=(const ReportHold&) = delete;

    size_t Count() const { return m_held.size(); }
    // Shows the first held report, if any, and drops all; true when the developer chose to break.
    // Reports made after this are shown at once. The after-error callback is skipped for held
    // reports: the caller runs it once after a report was shown.
    bool ShowFirst();

  private:
    friend bool ReportError(int, const char*, const char*, int, const char*, ...);
    struct Held
    {
      int level;
      std::string function;
      std::string message;
      std::string text;
    };
    std::vector<Held> m_held;
    ReportHold* m_outer;
    bool m_holding = true;
  };

  // While at least one guard lives, ReportError throws Error::ErrorLogger::EL_Exception.
  class ExceptionModeGuard
  {
  public:
    ExceptionModeGuard();
    ~ExceptionModeGuard();
    ExceptionModeGuard(const ExceptionModeGuard&) = delete;
    ExceptionModeGuard& operator=(const ExceptionModeGuard&) = delete;
  };
  bool InExceptionMode();

  namespace Error
  {
    class ErrorLogger
    {
    public:
      // The formatted message alone: no context, file, line or function.
      class EL_Exception
      {
      public:
        explicit EL_Exception(std::string message) : m_message(std::move(message)) {}
        const std::string& GetMessage() const { return m_message; }

      private:
        std::string m_message;
      };
    };
  }
}

// A reporting site in its three steps: report, break on Yes, after-error callback.
// `function` is the qualified name as reports print it ("Glimmerfen::Core::SetActiveSpace").
#define GF_REPORT(level, function, ...)                                                   \
  do {                                                                                    \
    if (::Glimmerfen::ReportError((level), (function), __FILE__, __LINE__, __VA_ARGS__)) \
      ::Glimmerfen::BreakIntoDebugger();                                                  \
    ::Glimmerfen::RunAfterErrorCallback();                                                \
  } while (0)
#define GF_WARNING(function, ...) GF_REPORT(::Glimmerfen::kWarning, function, __VA_ARGS__)
#define GF_ERROR(function, ...) GF_REPORT(::Glimmerfen::kError, function, __VA_ARGS__)

#define GF_CONCAT_INNER(a, b) a##b
#define GF_CONCAT(a, b) GF_CONCAT_INNER(a, b)
#define GF_ERROR_CONTEXT(...) ::Glimmerfen::ErrorContext GF_CONCAT(gfErrorContext_, __LINE__)(__VA_ARGS__)
