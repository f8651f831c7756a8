/*
 * A break point marks the shared state active and hands the trace function to the interpreter.
 * Traced events then flow through Trace, which keeps a stack of file and function entries for game
 * scripts and either passes silently or prints a report and blocks for a key. The key only changes
 * the step flags and the remembered entry; the next events read those to decide where to stop.
 * Running on empties the stack and takes the trace function away. The state is file-wide and
 * unlocked, and the seams must be filled by InstallScriptDebugger before a break point can wait
 * for keys.
 */
#include "Scripting/ScriptDebugger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Os.h"
#include "Scripting/BreakPointHook.h"
#include "Scripting/DebuggerVariables.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      // Used before the first look at the keys and between later ones, so the keys are read at
      // most five times a second.
      constexpr unsigned kPollMilliseconds = 200;
      constexpr const char* kGameScriptMark = "Resources";

      DebuggerState g_state;
      DebuggerSeams g_seams;
      // Mirrors what the interpreter was last told, so that starting or stopping twice in a row
      // does nothing the second time.
      bool g_tracing = false;
      bool g_warnedNoKeys = false;

      GameDebugKeys& GameKeys()
      {
        // Made on first use and kept for the process, so that the terminal is restored at exit.
        static GameDebugKeys keys;
        return keys;
      }

      void Write(const std::string& text)
      {
        if (g_seams.write)
          g_seams.write(text.c_str());
      }

      void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
      void Print(const char* format, ...)
      {
        va_list args;
        va_start(args, format);
        // Measuring uses up an argument list, so it works on a copy and leaves the first list for
        // the real formatting.
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        // A failed measurement gives an empty string. "Line: 12\n" measures 9: the string gets 9
        // characters, and the second call may write 10 bytes because the string's own terminator
        // takes the last one.
        std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        va_end(args);
        Write(text);
      }

      void StartTracing()
      {
        if (g_tracing)
          return;
        PyEval_SetTrace(&trace_func, nullptr);
        PyErr_Clear();
        g_tracing = true;
      }

      // Safe inside the trace function: the interpreter reads the trace state again when the
      // callback returns.
      void StopTracing()
      {
        if (!g_tracing)
          return;
        PyEval_SetTrace(nullptr, nullptr);
        PyErr_Clear();
        g_tracing = false;
      }

      // No frame is at hand here, so the call stack is only marked for rebuilding; the next traced
      // event of a game script supplies the frame.
      void OnBreakPoint()
      {
        g_state.active = true;
        g_state.rebuildPending = true;
        StartTracing();
      }

      // The returned text belongs to the Python string and lasts only as long as it does. A failed
      // conversion gives null with its exception cleared.
      const char* Utf8(PyObject* text)
      {
        const char* utf8 = text ? PyUnicode_AsUTF8(text) : nullptr;
        if (!utf8)
          PyErr_Clear();
        return utf8;
      }

      // The path is cut after its last slash or backslash, so "Resources/Door.py" and
      // "C:\Resources\Door.py" both become "Door.py". A name that cannot be read leaves its field
      // empty.
      DebuggerEntry EntryOf(PyCodeObject* code)
      {
        DebuggerEntry entry;
        if (const char* path = Utf8(code->co_filename))
        {
          const char* bare = path;
          for (const char* p = path; *p; ++p)
            if (*p == '/' || *p == '\\')
              bare = p + 1;
          entry.file = HashString(bare);
        }
        if (const char* name = Utf8(code->co_name))
          entry.function = HashString(name);
        return entry;
      }

      DebuggerEntry EntryOf(PyFrameObject* frame)
      {
        PyRef code(reinterpret_cast<PyObject*>(PyFrame_GetCode(frame)));
        return EntryOf(reinterpret_cast<PyCodeObject*>(code.Get()));
      }

      bool IsGameScript(PyCodeObject* code)
      {
        const char* path = Utf8(code->co_filename);
        return path && std::strstr(path, kGameScriptMark);
      }

      const char* Text(const HashString& name) { return name.GetCString() ? name.GetCString() : ""; }

      // Frames are linked from the innermost outwards but the stack is kept outermost first, so
      // they are gathered and then pushed in reverse: Hit, Update, main becomes main, Update, Hit.
      // Callers outside the game scripts are included here, although Trace itself never pushes
      // them.
      void RebuildStack(PyFrameObject* frame)
      {
        std::vector<PyRef> chain;
        chain.push_back(PyRef::Borrow(reinterpret_cast<PyObject*>(frame)));
        while (PyFrameObject* back = PyFrame_GetBack(reinterpret_cast<PyFrameObject*>(chain.back().Get())))
          chain.push_back(PyRef(reinterpret_cast<PyObject*>(back)));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
          g_state.stack.push_back(EntryOf(reinterpret_cast<PyFrameObject*>(it->Get())));
      }

      // Without tracing no event keeps the stack current, so it is emptied here and rebuilt at the
      // next break point.
      void RunOn()
      {
        g_state.active = false;
        g_state.stack.clear();
        g_state.stepOver = false;
        StopTracing();
      }

      // With a step over still pending, a line stop happens only in the remembered frame, so the
      // entry kept here already equals the new one.
      void StepOver(const DebuggerEntry& entry)
      {
        if (g_state.stepOver)
          return;
        g_state.stepOver = true;
        g_state.remembered = entry;
      }

      void StepOut(const DebuggerEntry& entry)
      {
        g_state.stepOut = true;
        g_state.remembered = entry;
      }

      void Sleep()
      {
        if (g_seams.sleep)
          g_seams.sleep(kPollMilliseconds);
      }

      // Pairs BeginWait with EndWait on every way out of a wait, including an early return or an
      // exception.
      class WaitScope
      {
      public:
        explicit WaitScope(DebugKeySource& keys) : m_keys(keys) { m_keys.BeginWait(); }
        ~WaitScope() { m_keys.EndWait(); }
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

      private:
        DebugKeySource& m_keys;
      };

      void WarnNoKeys()
      {
        if (g_warnedNoKeys)
          return;
        // Set before reporting, so a report that throws still counts as given. The exception must
        // not escape, since the caller still has to let the script run on.
        g_warnedNoKeys = true;
        try
        {
          GF_WARNING("Glimmerfen::Python::trace_func",
                     "No window or terminal to read debugger keys from; the script runs on.");
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
        }
      }

      void WaitForKey(const DebuggerEntry& entry)
      {
        Print("\nPress F10 to step over, F11 to step into, F12 to step up the callstack, F5 to run the program.\n");
        DebugKeySource* keys = g_seams.keys;
        if (!keys || !keys->CanPress())
        {
          // Blocking here would stop the game for good.
          WarnNoKeys();
          RunOn();
          return;
        }
        WaitScope scope(*keys);
        // Puts a pause between the stop and the first key test, which gives a key still down from
        // the previous stop time to come up. F5 is tested first after each pause, so it wins over
        // a step key held at the same moment.
        Sleep();
        if (keys->IsPressed(kDebugKeyRun))
        {
          RunOn();
          return;
        }
        for (;;)
        {
          if (keys->IsPressed(kDebugKeyStepOver))
            return StepOver(entry);
          if (keys->IsPressed(kDebugKeyStepInto))
          {
            // With no step pending, the next line of any game script stops, whether it lies in a
            // called function or in this one.
            g_state.stepOver = false;
            return;
          }
          if (keys->IsPressed(kDebugKeyStepOut))
            return StepOut(entry);
          Sleep();
          if (keys->IsPressed(kDebugKeyRun))
            return RunOn();
        }
      }

      void PrintStopReport(PyFrameObject* frame)
      {
        Print("\n\n=====Call Stack======================================\n");
        for (const DebuggerEntry& entry : g_state.stack)
          Print("    %20s:%s\n", Text(entry.file), Text(entry.function));
        Print("\n=====Variables=======================================\n");
        Print("Line: %d\n", PyFrame_GetLineNumber(frame));
        PrintFrameVariables(&Write, frame);
      }

      void ReportLostTrack()
      {
        // In exception mode the report throws; the return must still be handled.
        try
        {
          GF_ERROR("Glimmerfen::Python::trace_func", "don't know how we got here.");
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
        }
      }

      void PopLast()
      {
        if (!g_state.stack.empty())
          g_state.stack.pop_back();
      }

      bool RememberedIsLast() { return !g_state.stack.empty() && g_state.remembered == g_state.stack.back(); }

      void OnReturn(const DebuggerEntry& entry, PyObject* returned)
      {
        // The event's entry was pushed when it was not the last one, so this checks only that
        // the stack's bookkeeping still holds.
        if (g_state.stack.empty() || !(g_state.stack.back() == entry))
          ReportLostTrack();
        // While stepping over or out, returns are silent and only keep the stack in order. The
        // remembered entry must be compared before the pop, because it is matched against the last
        // entry.
        if (g_state.stepOver)
        {
          if (RememberedIsLast())
            g_state.stepOver = false;
          PopLast();
        }
        else if (!g_state.stepOut)
        {
          // May refer to the stack's last element, so both names are printed before PopLast
          // destroys it.
          const DebuggerEntry& leaving = g_state.stack.empty() ? entry : g_state.stack.back();
          Print("\n\nLeaving function %s:%s.\n", Text(leaving.file), Text(leaving.function));
          Print("Returning: ");
          PrintVariableLine(&Write, "Unnamed", returned);
          PopLast();
          WaitForKey(entry);
        }
        else
        {
          if (RememberedIsLast())
            g_state.stepOut = false;
          PopLast();
        }
      }

      void Trace(PyFrameObject* frame, int what, PyObject* arg)
      {
        PyRef code(reinterpret_cast<PyObject*>(PyFrame_GetCode(frame)));
        PyCodeObject* codeObject = reinterpret_cast<PyCodeObject*>(code.Get());
        // Library frames leave before the stack is touched; they neither add entries nor remove
        // them.
        if (!IsGameScript(codeObject))
          return;
        const DebuggerEntry entry = EntryOf(codeObject);
        if (g_state.rebuildPending)
        {
          // The rebuilt stack already ends with this frame, so nothing more is pushed for this
          // event.
          RebuildStack(frame);
          g_state.rebuildPending = false;
        }
        else if (g_state.stack.empty() || !(g_state.stack.back() == entry))
          g_state.stack.push_back(entry);

        switch (what)
        {
          case PyTrace_LINE:
            // After F10 in Update, the lines of a called Hit are passed over and the next line of
            // Update stops.
            if (g_state.stepOut || (g_state.stepOver && !(entry == g_state.remembered)))
              return;
            PrintStopReport(frame);
            WaitForKey(entry);
            return;
          case PyTrace_RETURN:
            OnReturn(entry, arg);
            return;
          default:
            return;
        }
      }
    }

    int trace_func(PyObject*, PyFrameObject* frame, int what, PyObject* arg)
    {
      if (!g_state.active)
        return 0;
      try
      {
        Trace(frame, what, arg);
      }
      catch (...)
      {
        // Nothing may unwind through the interpreter; the stop is simply lost.
      }
      // The traced code must not see what a probe of its values left behind.
      PyErr_Clear();
      // Zero lets the traced code continue; a failure result would be taken as a raised exception.
      return 0;
    }

    void InstallScriptDebugger()
    {
      InstallScriptDebugger(DebuggerSeams());
    }

    void InstallScriptDebugger(const DebuggerSeams& seams)
    {
      // Tracing ends before the state and seams are replaced, so installing again over a running
      // debugger starts afresh.
      StopTracing();
      g_state = DebuggerState();
      g_warnedNoKeys = false;
      g_seams = seams;
      // The game's key source is created only when the caller brings none. A given one is borrowed
      // and must outlive the debugger.
      if (!g_seams.keys)
        g_seams.keys = &GameKeys();
      if (!g_seams.sleep)
        g_seams.sleep = [](unsigned milliseconds) { Platform::Sleep(milliseconds); };
      if (!g_seams.write)
        g_seams.write = [](const char* text) {
          // Flushed at once, so that the prompt is visible before the game thread blocks.
          std::fputs(text, stdout);
          std::fflush(stdout);
        };
      ScriptDebuggerHooks hooks;
      hooks.onBreakPoint = &OnBreakPoint;
      // The debugger hands its trace function to the interpreter itself, since it also takes it
      // away whenever the script runs on.
      hooks.traceFunction = nullptr;
      InstallScriptDebuggerHooks(hooks);
    }

    void RemoveScriptDebugger()
    {
      StopTracing();
      InstallScriptDebuggerHooks(ScriptDebuggerHooks());
      g_state = DebuggerState();
      g_seams = DebuggerSeams();
    }

    // Works before or after installing, because the game's key source outlives both installing and
    // removing.
    void SetDebuggerWindowKeyState(AsyncKeyStateFunction keyState) { GameKeys().SetWindowKeyState(keyState); }

    const DebuggerState& GetScriptDebuggerState() { return g_state; }

    bool IsScriptDebuggerTracing() { return g_tracing; }
  }
}
