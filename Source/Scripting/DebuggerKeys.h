#pragma once
// Where the script debugger reads its keys while a script is stopped. A key counts as pressed
// when it is down now or was pressed since it was last asked for, as GetAsyncKeyState reports.
#include <cstddef>
#include <vector>

#include "Platform/TerminalKeys.h"

namespace Glimmerfen
{
  namespace Python
  {
    constexpr int kDebugKeyRun = Platform::VirtualKey::F5;
    constexpr int kDebugKeyStepOver = Platform::VirtualKey::F10;
    constexpr int kDebugKeyStepInto = Platform::VirtualKey::F11;
    constexpr int kDebugKeyStepOut = Platform::VirtualKey::F12;

    class DebugKeySource
    {
    public:
      virtual ~DebugKeySource() = default;
      bool IsPressed(int virtualKey) { return vIsPressed(virtualKey); }
      // False when nobody can press a key here (no window, no terminal).
      bool CanPress() const { return vCanPress(); }
      // Around each wait for a key.
      void BeginWait() { vBeginWait(); }
      void EndWait() { vEndWait(); }

    protected:
      virtual bool vIsPressed(int virtualKey) = 0;
      virtual bool vCanPress() const = 0;
      virtual void vBeginWait() {}
      virtual void vEndWait() {}
    };

    // The window's asynchronous key state (GetAsyncKeyState of the window layer); non-zero
    // means pressed.
    using AsyncKeyStateFunction = short (*)(int virtualKey);

    // The two keyboards a script writer has: the game window's key state, once a window layer
    // plugs its GetAsyncKeyState in, and the terminal the game was started from (F-keys, or
    // n, s, o, c). A press on either counts.
    class GameDebugKeys : public DebugKeySource
    {
    public:
      // Null unplugs the window.
      void SetWindowKeyState(AsyncKeyStateFunction keyState) { m_windowKeyState = keyState; }

    protected:
      bool vIsPressed(int virtualKey) override;
      bool vCanPress() const override;
      void vBeginWait() override { m_terminal.BeginRawMode(); }
      void vEndWait() override { m_terminal.EndRawMode(); }

    private:
      AsyncKeyStateFunction m_windowKeyState = nullptr;
      Platform::TerminalKeys m_terminal;
    };

    // The headless keyboard: presses come from a list, in order; a key is taken when it is the
    // next one in the list and is asked for. Once the list is used up, F5 reads as pressed, so
    // a stopped script never waits for good.
    class ScriptedDebugKeys : public DebugKeySource
    {
    public:
      // Keys other than F5, F10, F11 and F12 are reported and left out.
      explicit ScriptedDebugKeys(std::vector<int> keys);
      std::size_t Remaining() const { return m_keys.size() - m_next; }
      // How many times a key was asked for.
      std::size_t Queries() const { return m_queries; }

    protected:
      bool vIsPressed(int virtualKey) override;
      bool vCanPress() const override { return true; }

    private:
      std::vector<int> m_keys;
      std::size_t m_next = 0;
      std::size_t m_queries = 0;
    };
  }
}
