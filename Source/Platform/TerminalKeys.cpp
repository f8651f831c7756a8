/*
 * Decodes terminal input with a small state machine and latches each recognized key as one bit
 * until it is asked for. TerminalKeys supplies the bytes: TakePress first drains standard input
 * into the decoder, then asks it for the key. That reading happens only between BeginRawMode and
 * EndRawMode, and the saved terminal mode doubles as the flag for being in between.
 */
#include "Platform/TerminalKeys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Platform
{
  namespace
  {
    // Longer runs are not a key sequence of interest (or the sequence was cut): start over.
    constexpr int kLongestSequence = 16;

    // The key's bit in m_pressed, or -1 for a key that is not tracked.
    int KeyBit(int virtualKey)
    {
      switch (virtualKey)
      {
        case VirtualKey::F5: return 0;
        case VirtualKey::F10: return 1;
        case VirtualKey::F11: return 2;
        case VirtualKey::F12: return 3;
        default: return -1;
      }
    }

    int KeyOfLetter(unsigned char byte)
    {
      switch (byte)
      {
        case 'n': case 'N': return VirtualKey::F10;
        case 's': case 'S': return VirtualKey::F11;
        case 'o': case 'O': return VirtualKey::F12;
        case 'c': case 'C': return VirtualKey::F5;
        default: return 0;
      }
    }

    int KeyOfTildeCode(int code)
    {
      switch (code)
      {
        case 15: return VirtualKey::F5;
        case 21: return VirtualKey::F10;
        case 23: return VirtualKey::F11;
        case 24: return VirtualKey::F12;
        default: return 0;
      }
    }
  }

  void TerminalKeyDecoder::Feed(const char* bytes, std::size_t count)
  {
    for (std::size_t i = 0; i < count; ++i)
      Decode(static_cast<unsigned char>(bytes[i]));
  }

  bool TerminalKeyDecoder::TakePress(int virtualKey)
  {
    const int bit = KeyBit(virtualKey);
    if (bit < 0 || !(m_pressed & (1u << bit)))
      return false;
    // One bit per key: several presses between two calls count as one, and other keys keep theirs.
    m_pressed &= ~(1u << bit);
    return true;
  }

  // Takes the 0 that KeyOfTildeCode gives for an unknown code: KeyBit turns it into -1 and nothing
  // is latched.
  void TerminalKeyDecoder::Latch(int virtualKey)
  {
    const int bit = KeyBit(virtualKey);
    if (bit >= 0)
      m_pressed |= 1u << bit;
  }

  // Advances the state by one byte. For "ESC [ 2 1 ; 5 ~" the parameter grows to 2, then 21, the
  // ';' shuts out the 5, and '~' latches F10.
  void TerminalKeyDecoder::Decode(unsigned char byte)
  {
    constexpr unsigned char kEscape = 0x1B;
    switch (m_state)
    {
      case State::Ground:
        if (byte == kEscape)
          m_state = State::Escape;
        else if (const int key = KeyOfLetter(byte))
          Latch(key);
        return;
      case State::Escape:
        if (byte == '[')
        {
          m_state = State::Csi;
          m_parameter = 0;
          m_inFirstParameter = true;
          m_sawParameterByte = false;
          m_sequenceLength = 0;
        }
        else if (byte != kEscape)
          m_state = State::Ground;  // Alt with a key, or a lone Escape press: not ours
        return;
      case State::Csi:
        if (++m_sequenceLength > kLongestSequence)
        {
          m_state = State::Ground;
          return;
        }
        if (byte >= '0' && byte <= '9')
        {
          m_sawParameterByte = true;
          // The limit stops the number at 9999 at most, so a long run of digits cannot overflow
          // it.
          if (m_inFirstParameter && m_parameter < 1000)
            m_parameter = m_parameter * 10 + (byte - '0');
        }
        else if (byte == ';')
        {
          m_sawParameterByte = true;
          m_inFirstParameter = false;
        }
        else if (byte == '[' && !m_sawParameterByte)
          m_state = State::ConsoleKey;
        else if (byte == kEscape)
          m_state = State::Escape;
        else if (byte >= 0x40 && byte <= 0x7E)
        {
          if (byte == '~')
            Latch(KeyOfTildeCode(m_parameter));
          // Any final byte ends the sequence, so the letters that close other sequences are not
          // taken for typed n, s, o or c.
          m_state = State::Ground;
        }
        return;
      case State::ConsoleKey:
        if (byte == 'E')
          Latch(VirtualKey::F5);
        // An escape here already begins the next sequence.
        m_state = byte == kEscape ? State::Escape : State::Ground;
        return;
    }
  }

  struct TerminalKeys::SavedMode
  {
    termios mode;
  };

  TerminalKeys::TerminalKeys() = default;

  // Gives the terminal its mode back even when the owner never ended raw mode.
  TerminalKeys::~TerminalKeys() { EndRawMode(); }

  bool TerminalKeys::IsAvailable() { return isatty(STDIN_FILENO) == 1; }

  void TerminalKeys::BeginRawMode()
  {
    // A second call must not save again, or the raw mode would replace the original as the one to
    // restore.
    if (m_saved || !IsAvailable())
      return;
    auto saved = std::make_unique<SavedMode>();
    if (tcgetattr(STDIN_FILENO, &saved->mode) != 0)
      return;
    termios raw = saved->mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at 0 a read returns at once, even with no bytes.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Kept only when the switch worked, since Poll and EndRawMode take m_saved as proof of raw
    // mode.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
      m_saved = std::move(saved);
  }

  void TerminalKeys::EndRawMode()
  {
    if (!m_saved)
      return;
    tcsetattr(STDIN_FILENO, TCSANOW, &m_saved->mode);
    m_saved.reset();
  }

  bool TerminalKeys::TakePress(int virtualKey)
  {
    Poll();
    return m_decoder.TakePress(virtualKey);
  }

  void TerminalKeys::Poll()
  {
    // Outside raw mode a read would wait for a whole line.
    if (!m_saved)
      return;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, 0) == 1 && (input.revents & POLLIN))
    {
      char bytes[64];
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      // Stops at end of input or on an error, where polling on could loop without end.
      if (got <= 0)
        return;
      m_decoder.Feed(bytes, static_cast<std::size_t>(got));
    }
  }
}
