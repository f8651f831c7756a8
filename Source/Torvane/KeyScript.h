#pragma once
// Keys pressed and released at given frames, as a player would press them: a session written
// down once replays the same way on every run, with or without a window. Each line of the file
// is "FRAME down KEY" or "FRAME up KEY"; blank lines and lines starting with '#' are skipped.
// KEY is a letter, a digit, or one of Space, Enter, Escape, Tab, Up, Down, Left, Right, F1..F12;
// or a button of a headless pad: Pad0.A to Pad3.Y (A, B, X, Y, Start, Back, Up, Down, Left, Right).
#include <string>
#include <vector>

namespace Glimmerfen
{
  struct KeyScriptStroke
  {
    unsigned frame = 0;   // the frame (counted from 0) before whose update the key changes
    int virtualKey = 0;   // the Windows virtual-key code; 0 for a pad's button
    int pad = -1;         // the pad (0 to 3) whose button this is; -1 for a key
    unsigned button = 0;  // the pad's XInput button bit
    bool down = false;
  };

  class KeyScript
  {
  public:
    // Reads the strokes from text; on a malformed line leaves the script empty, puts the line
    // and the reason in `error` and returns false.
    bool Parse(const std::string& text, std::string& error);
    // Reads the file; a file that cannot be read is an error like a malformed line.
    bool Load(const std::string& path, std::string& error);

    // The strokes due at this frame, in file order (the file need not be sorted).
    std::vector<KeyScriptStroke> StrokesAt(unsigned frame) const;
    std::size_t Size() const { return m_strokes.size(); }

  private:
    std::vector<KeyScriptStroke> m_strokes;
  };

  // The virtual-key code of a key name; 0 for a name the key script does not know.
  int VirtualKeyFromName(const std::string& name);
  // The pad and XInput button bit of a name such as "Pad1.Start"; false for any other name.
  bool PadButtonFromName(const std::string& name, int& pad, unsigned& button);
}
