#pragma once
// The game's generated images: the default material textures, the sky and a floor checker.
#include <string>

namespace Content
{
  // Writes the images into the folder; false when one cannot be written.
  bool WriteGameTextures(const std::string& folder);
}
