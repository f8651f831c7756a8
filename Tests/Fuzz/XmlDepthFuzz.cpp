// The nesting walk against the parser itself: whatever the parser built, complete or cut short
// by an error, is never deeper than the walk said. A walk that under-counts would let a deep
// document through to the parser's recursion.
#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Utilities/XmlDepth.h"
#include "Utilities/XmlParse.h"

namespace
{
  constexpr unsigned kProbeLimit = 6;

  unsigned TreeDepth(const TiXmlNode& top)
  {
    unsigned deepest = 0;
    std::vector<std::pair<const TiXmlNode*, unsigned>> pending{{&top, 0}};
    while (!pending.empty())
    {
      auto [node, depth] = pending.back();
      pending.pop_back();
      if (depth > deepest)
        deepest = depth;
      for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement())
          pending.push_back({child, depth + 1});
    }
    return deepest;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Glimmerfen::FindElementDeeperThan(text, 64) != std::string::npos)
    return 0;  // not given to the parser at all
  std::string buffer = text;
  buffer.append(Glimmerfen::kXmlParserPadding, '\0');
  TiXmlDocument document;
  document.Parse(buffer.data(), nullptr, TIXML_DEFAULT_ENCODING);
  const bool walkAccepts = Glimmerfen::FindElementDeeperThan(text, kProbeLimit) == std::string::npos;
  if (walkAccepts && TreeDepth(document) > kProbeLimit)
    __builtin_trap();
  return 0;
}
