#pragma once
// How deeply the elements of a text nest, as the XML parser will read them. The parser, and the
// destruction of its tree, recurse once per level with no limit of their own, so every document
// is measured before it is parsed.
#include <cstddef>
#include <string_view>

namespace Glimmerfen
{
  // The deepest nesting any document the engine reads may have: far inside the stack for the
  // parser and every walk of the tree, and far beyond what a level or an object needs.
  constexpr unsigned kMaxXmlDepth = 1000;

  struct XmlTextPosition
  {
    int row = 0;     // counted from 1
    int column = 0;  // counted from 1, in bytes
  };

  // The offset of the '<' of the first element that opens more than `limit` levels deep, or
  // npos when none does. `text` is everything the parser is handed; bytes past its end count as
  // the NULs that follow it. The walk follows the parser's own reading of declarations, comments,
  // CDATA, quoted values and multi-byte characters, so that no element escapes the count.
  std::size_t FindElementDeeperThan(std::string_view text, unsigned limit);

  XmlTextPosition PositionOf(std::string_view text, std::size_t offset);
}
