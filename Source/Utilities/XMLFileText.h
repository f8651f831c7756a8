#pragma once
// Reading an XML file's bytes for the parser.
#include <cstddef>
#include <string>

namespace Glimmerfen
{
  // Far beyond any level or configuration; a document larger than this is refused unread.
  constexpr std::size_t kMaxXmlFileBytes = 64u << 20;

  // The text of a regular file of at most kMaxXmlFileBytes with its line ends normalised to
  // '\n' (as the parser's own file loading does, so that error rows and columns match). False
  // when the path is not a readable regular file of that size, with the reason in `why` when
  // given: the parser's own file loading trusts the size the C library reports, which for a
  // directory is absurd and ends the process, and would wait forever on a FIFO.
  bool ReadXmlFileText(const char* path, std::string& text, std::string* why = nullptr);
}
