#pragma once
// Whether this machine can render at all, asked once before the game starts: offscreen through
// EGL, or (for a windowed run) through a display that offers OpenGL.
#include <string>

namespace Glimmerfen
{
  // False with the reasons when neither way works.
  bool CanRender(bool headless, std::string& reason);
}
