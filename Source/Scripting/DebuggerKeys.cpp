/*
 * Answers the debugger's key queries from live keyboards or from a prepared list. Both sources
 * consume a press as they report it, so asking is not free of side effects.
 */
#include "Scripting/DebuggerKeys.h"

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      bool IsDebugKey(int virtualKey)
      {
        return virtualKey == kDebugKeyRun || virtualKey == kDebugKeyStepOver || virtualKey == kDebugKeyStepInto ||
               virtualKey == kDebugKeyStepOut;
      }
    }

    bool GameDebugKeys::vIsPressed(int virtualKey)
    {
      // Both are asked, so that neither keeps a stale press for the next stop.
      const bool inWindow = m_windowKeyState && m_windowKeyState(virtualKey) != 0;
      const bool inTerminal = m_terminal.TakePress(virtualKey);
      return inWindow || inTerminal;
    }

    bool GameDebugKeys::vCanPress() const { return m_windowKeyState || Platform::TerminalKeys::IsAvailable(); }

    ScriptedDebugKeys::ScriptedDebugKeys(std::vector<int> keys)
    {
      for (int key : keys)
      {
        if (IsDebugKey(key))
          m_keys.push_back(key);
        else
          GF_ERROR("Glimmerfen::Python::ScriptedDebugKeys::ScriptedDebugKeys",
                   "Key %d is not a debugger key (F5, F10, F11, F12); it is left out.", key);
      }
    }

    bool ScriptedDebugKeys::vIsPressed(int virtualKey)
    {
      ++m_queries;
      // This test also keeps m_next inside the list for the lookup below.
      if (m_next == m_keys.size())
        return virtualKey == kDebugKeyRun;
      // A key that is not next stays queued: with F10, F5 listed, asking for F5 gives false until
      // F10 has been asked for and taken.
      if (m_keys[m_next] != virtualKey)
        return false;
      ++m_next;
      return true;
    }
  }
}
