#pragma once
// Reading an XML file's bytes for the parser.
#include <string>

namespace Glimmerfen
{
  // The text of a regular file with its line ends normalised to '\n' (as the parser's own file
  // loading does, so that error rows and columns match). False when the path is not a readable
  // regular file: the parser's file loading trusts the size the C library reports, which for a
  // directory is absurd and ends the process.
  bool ReadXmlFileText(const char* path, std::string& text);
}
