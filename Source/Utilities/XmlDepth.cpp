#include "Utilities/XmlDepth.h"

#include <tinyxml.h>

#include <algorithm>

namespace Glimmerfen
{
  namespace
  {
    constexpr std::size_t npos = std::string_view::npos;

    // The parser steps over characters one byte at a time until a declaration names UTF-8 (or a
    // byte-order mark says so); from then on it steps over whole multi-byte sequences inside texts
    // and quoted values, even over the delimiter that ends them.
    enum class Stepping
    {
      Bytes,
      Utf8,
    };

    bool IsSpace(unsigned char c)
    {
      return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // Bytes of 127 and above count as letters, as the parser counts them.
    bool IsNameStart(unsigned char c)
    {
      return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }

    bool IsNameChar(unsigned char c)
    {
      return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    }

    unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

    class DepthWalk
    {
    public:
      DepthWalk(std::string_view text, unsigned limit) : m_text(text), m_limit(limit) {}

      std::size_t Document()
      {
        std::size_t i = 0;
        Stepping stepping = Stepping::Bytes;
        bool decided = false;
        if (At(0) == 0xef && At(1) == 0xbb && At(2) == 0xbf)
        {
          stepping = Stepping::Utf8;
          decided = true;
        }
        return TopLevel(SkipSpace(i, stepping), stepping, decided);
      }

    private:
      unsigned char At(std::size_t i) const
      {
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
      }

      bool Starts(std::size_t i, std::string_view tag, bool anyCase = false) const
      {
        for (std::size_t k = 0; k < tag.size(); ++k)
        {
          const unsigned char c = At(i + k);
          const auto t = static_cast<unsigned char>(tag[k]);
          if (c == 0 || (anyCase ? Lower(c) != Lower(t) : c != t))
            return false;
        }
        return true;
      }

      std::size_t SkipSpace(std::size_t i, Stepping stepping) const
      {
        for (;;)
        {
          if (stepping == Stepping::Utf8 && At(i) == 0xef &&
              ((At(i + 1) == 0xbb && At(i + 2) == 0xbf) || (At(i + 1) == 0xbf && (At(i + 2) == 0xbe || At(i + 2) == 0xbf))))
            i += 3;
          else if (IsSpace(At(i)))
            ++i;
          else
            return i;
        }
      }

      std::size_t SkipName(std::size_t i) const
      {
        if (!IsNameStart(At(i)))
          return npos;
        while (IsNameChar(At(i)))
          ++i;
        return i;
      }

      // Reads a text up to the one-byte delimiter the way the parser does; the delimiter's
      // offset, or npos when the text runs out first.
      std::size_t TextUntil(std::size_t i, unsigned char end, Stepping stepping) const
      {
        while (At(i) != 0 && At(i) != end)
        {
          const std::size_t length =
            stepping == Stepping::Utf8 ? static_cast<std::size_t>(TiXmlBase::utf8ByteTable[At(i)]) : 1;
          i = (length == 1 && At(i) == '&') ? Entity(i) : i + length;
          if (i == npos)
            return npos;
        }
        return At(i) == end ? i : npos;
      }

      // Past a character reference the way the parser reads one: from "&#" it jumps to the next
      // ';' and only then checks the digits, walking back to the nearest '#' (or 'x'), so that
      // "&#<#;" is one reference with a '<' inside. npos where the parser gives up.
      std::size_t Entity(std::size_t i) const
      {
        if (At(i + 1) == '#' && At(i + 2) != 0)
        {
          const bool hex = At(i + 2) == 'x';
          if (hex && At(i + 3) == 0)
            return npos;
          std::size_t end = i + (hex ? 3 : 2);
          while (At(end) != 0 && At(end) != ';')
            ++end;
          if (At(end) == 0)
            return npos;
          for (std::size_t k = end - 1; At(k) != (hex ? 'x' : '#'); --k)
          {
            const unsigned char c = At(k);
            const bool digit = c >= '0' && c <= '9';
            if (!(digit || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
              return npos;
          }
          return end + 1;
        }
        for (std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
          if (Starts(i, named))
            return i + named.size();
        return i + 1;
      }

      // name = value, with the value quoted or bare; the offset after it, or npos on a fault
      // that ends the parse. `value` receives the raw value.
      std::size_t Attribute(std::size_t i, Stepping stepping, std::string_view* value = nullptr) const
      {
        i = SkipName(SkipSpace(i, stepping));
        if (i == npos)
          return npos;
        i = SkipSpace(i, stepping);
        if (At(i) != '=')
          return npos;
        i = SkipSpace(i + 1, stepping);
        const unsigned char quote = At(i);
        if (quote == '"' || quote == '\'')
        {
          const std::size_t end = TextUntil(i + 1, quote, stepping);
          if (end == npos)
            return npos;
          if (value)
            *value = m_text.substr(i + 1, end - i - 1);
          return end + 1;
        }
        const std::size_t start = i;
        while (At(i) != 0 && !IsSpace(At(i)) && At(i) != '/' && At(i) != '>')
        {
          if (At(i) == '"' || At(i) == '\'')
            return npos;
          ++i;
        }
        if (value)
          *value = m_text.substr(start, i - start);
        return i;
      }

      // "<?xml ... >"; the offset after it, or npos. `encoding` receives its encoding value.
      std::size_t Declaration(std::size_t i, Stepping stepping, std::string_view& encoding) const
      {
        i += 5;
        while (At(i) != 0)
        {
          if (At(i) == '>')
            return i + 1;
          i = SkipSpace(i, stepping);
          if (Starts(i, "version", true) || Starts(i, "standalone", true))
            i = Attribute(i, stepping);
          else if (Starts(i, "encoding", true))
            i = Attribute(i, stepping, &encoding);
          else
            while (At(i) != 0 && At(i) != '>' && !IsSpace(At(i)))
              ++i;
          if (i == npos)
            return npos;
        }
        return npos;
      }

      // The walk from a point between top-level nodes to the end of the text.
      std::size_t TopLevel(std::size_t i, Stepping stepping, bool decided) const
      {
        unsigned depth = 0;
        for (;;)
        {
          if (At(i) == 0)
            return npos;
          if (At(i) != '<')
          {
            if (depth == 0)
              return npos;  // the parser takes no text between top-level nodes and stops
            i = TextUntil(i, '<', stepping);
            if (i == npos)
              return npos;
          }
          else if (depth > 0 && Starts(i, "</"))
          {
            const std::size_t name = SkipName(i + 2);
            if (name == npos)
              return npos;
            i = SkipSpace(name, stepping);
            if (At(i) != '>')
              return npos;
            ++i;
            --depth;
          }
          else if (Starts(i, "<?xml", true))
          {
            std::string_view encoding;
            i = Declaration(i, stepping, encoding);
            if (i == npos)
              return npos;
            if (depth == 0 && !decided)
            {
              // The parser reads the value with its entities resolved; a value that holds one
              // could name either, so the rest is walked both ways.
              if (encoding.find('&') != std::string_view::npos)
                return std::min(TopLevel(SkipSpace(i, Stepping::Utf8), Stepping::Utf8, true),
                                TopLevel(SkipSpace(i, Stepping::Bytes), Stepping::Bytes, true));
              decided = true;
              stepping = (encoding.empty() || Starts(encoding, 0, "utf-8") || Starts(encoding, 0, "utf8"))
                             ? Stepping::Utf8
                             : Stepping::Bytes;
            }
          }
          else if (Starts(i, "<!--"))
          {
            i += 4;
            while (At(i) != 0 && !Starts(i, "-->"))
              ++i;
            if (At(i) == 0)
              return npos;
            i += 3;
          }
          else if (Starts(i, "<![CDATA["))
          {
            i += 9;
            while (At(i) != 0 && !Starts(i, "]]>"))
              ++i;
            if (At(i) == 0)
              return npos;
            i += 3;
          }
          else if (!Starts(i, "<!") && IsNameStart(At(i + 1)))
          {
            // An empty element is a level of the tree too.
            if (depth + 1 > m_limit)
              return i;
            i = SkipName(i + 1);
            for (;;)
            {
              i = SkipSpace(i, stepping);
              if (At(i) == 0)
                return npos;
              if (At(i) == '/')
              {
                if (At(i + 1) != '>')
                  return npos;
                i += 2;
                break;
              }
              if (At(i) == '>')
              {
                ++depth;
                ++i;
                break;
              }
              i = Attribute(i, stepping);
              if (i == npos || At(i) == 0)
                return npos;
            }
          }
          else
          {
            // Anything else after '<' is passed over up to the next '>'.
            ++i;
            while (At(i) != 0 && At(i) != '>')
              ++i;
            if (At(i) == 0)
              return npos;
            ++i;
          }
          i = SkipSpace(i, stepping);
        }
      }

      static bool Starts(std::string_view text, std::size_t i, std::string_view tag)
      {
        if (text.size() - i < tag.size())
          return false;
        for (std::size_t k = 0; k < tag.size(); ++k)
          if (Lower(static_cast<unsigned char>(text[i + k])) != static_cast<unsigned char>(tag[k]))
            return false;
        return true;
      }

      std::string_view m_text;
      unsigned m_limit;
    };
  }

  std::size_t FindElementDeeperThan(std::string_view text, unsigned limit) { return DepthWalk(text, limit).Document(); }

  XmlTextPosition PositionOf(std::string_view text, std::size_t offset)
  {
    XmlTextPosition position{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
      if (text[i] == '\n')
      {
        ++position.row;
        position.column = 1;
      }
      else
        ++position.column;
    }
    return position;
  }
}
