/*
 * Guards the TinyXML parser with checks that run before it sees any input. The text form copies
 * its input into a padded buffer and hands it to the buffer form, which verifies the padding,
 * measures nesting and then parses.
 */
#include "Utilities/XmlParse.h"

#include <tinyxml.h>

#include <algorithm>

#include "Utilities/XmlDepth.h"

namespace Glimmerfen
{
  bool ParseXmlText(std::string_view text, TiXmlDocument& document, XmlParseFault& fault)
  {
    std::string buffer(text);
    buffer.append(kXmlParserPadding, '\0');
    return ParseXmlBuffer(buffer.data(), buffer.size(), document, fault);
  }

  bool ParseXmlBuffer(const char* buffer, std::size_t size, TiXmlDocument& document, XmlParseFault& fault)
  {
    // The size test must come first: with fewer than 8 bytes, the range start would lie before the
    // buffer.
    if (!buffer || size < kXmlParserPadding ||
        !std::all_of(buffer + size - kXmlParserPadding, buffer + size, [](char c) { return c == '\0'; }))
    {
      fault = XmlParseFault{0, 0, "The text is not followed by the NULs the parser needs."};
      return false;
    }
    // Measure the text without its padding: a size of 20 leaves 12 bytes.
    const std::string_view text(buffer, size - kXmlParserPadding);
    const std::size_t tooDeep = FindElementDeeperThan(text, kMaxXmlDepth);
    if (tooDeep != std::string_view::npos)
    {
      const XmlTextPosition at = PositionOf(text, tooDeep);
      fault = XmlParseFault{at.row, at.column,
                            "Elements nest deeper than " + std::to_string(kMaxXmlDepth) + " levels."};
      return false;
    }
    document.Parse(buffer, nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
    {
      fault = XmlParseFault{document.ErrorRow(), document.ErrorCol(), document.ErrorDesc() ? document.ErrorDesc() : ""};
      return false;
    }
    return true;
  }
}
