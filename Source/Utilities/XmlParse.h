#pragma once
// Handing text to the XML parser. Every document the engine reads goes through here: it is
// measured first (a document nested too deep is refused before the parser's recursion can end
// the process) and the parser only ever gets a buffer it cannot read past.
#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;

namespace Glimmerfen
{
  // NULs after the text. The parser steps over a whole multi-byte sequence at once, up to four
  // bytes, even when its lead byte is the last one of the text; each step then lands on a NUL.
  constexpr std::size_t kXmlParserPadding = 8;

  struct XmlParseFault
  {
    int row = 0;
    int column = 0;
    std::string description;
  };

  // Parses the text into the document (which must be fresh). False, with the fault filled in,
  // when the document nests deeper than kMaxXmlDepth (nothing is parsed then) or does not parse.
  bool ParseXmlText(std::string_view text, TiXmlDocument& document, XmlParseFault& fault);

  // The same on a buffer the caller laid out: `size` bytes of which the last kXmlParserPadding
  // are NUL. A buffer without them is refused.
  bool ParseXmlBuffer(const char* buffer, std::size_t size, TiXmlDocument& document, XmlParseFault& fault);
}
