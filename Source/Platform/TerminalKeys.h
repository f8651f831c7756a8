#pragma once
// The terminal the game was started from, as a keyboard for the script debugger: standard input
// switched to non-canonical mode without echo while a script is stopped, read without blocking,
// with the function-key escape sequences decoded into Windows virtual-key codes.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform
{
  // The virtual-key codes of the keys the debugger steps with.
  namespace VirtualKey
  {
    constexpr int F5 = 0x74;
    constexpr int F10 = 0x79;
    constexpr int F11 = 0x7A;
    constexpr int F12 = 0x7B;
  }

  // Turns the bytes a terminal sends into presses of F5, F10, F11 and F12: "ESC [ n ~" with
  // n = 15, 21, 23, 24 (xterm, tmux, screen; a modifier parameter after ';' is ignored) and the
  // Linux console's "ESC [ [ E" for F5. Since terminals and multiplexers often keep F10 and F11
  // for themselves, the letters n, s, o and c (either case) stand for F10, F11, F12 and F5.
  // Every other byte and sequence is ignored.
  class TerminalKeyDecoder
  {
  public:
    // Sequences may be split across calls.
    void Feed(const char* bytes, std::size_t count);
    // True when the key was pressed since it was last asked for; clears its press.
    bool TakePress(int virtualKey);

  private:
    enum class State
    {
      Ground,
      Escape,
      Csi,
      ConsoleKey,
    };
    void Latch(int virtualKey);
    void Decode(unsigned char byte);

    State m_state = State::Ground;
    int m_parameter = 0;
    bool m_inFirstParameter = true;
    bool m_sawParameterByte = false;
    int m_sequenceLength = 0;
    uint32_t m_pressed = 0;
  };

  // Standard input as a key source. Raw mode covers only the waits, so the terminal behaves
  // normally while the game runs; signals stay on, so Ctrl+C still ends the game.
  class TerminalKeys
  {
  public:
    TerminalKeys();
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // True when standard input is a terminal someone can type on.
    static bool IsAvailable();

    // Non-canonical input without echo; does nothing when standard input is not a terminal.
    void BeginRawMode();
    // Restores the mode BeginRawMode found.
    void EndRawMode();

    // Reads whatever waits on standard input (never blocks) and reports whether the key was
    // pressed since it was last asked for.
    bool TakePress(int virtualKey);

  private:
    void Poll();

    struct SavedMode;
    std::unique_ptr<SavedMode> m_saved;
    TerminalKeyDecoder m_decoder;
  };
}
