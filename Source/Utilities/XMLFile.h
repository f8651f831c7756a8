#pragma once
// An XML document read from a file and turned at once into a tree of XMLNodes; the parser's own
// document is not kept.
#include <string>

#include "Utilities/XMLNode.h"

class TiXmlElement;

namespace Glimmerfen
{
  class XMLFile
  {
  public:
    // Reads and converts the file. A file that cannot be read or parsed is reported once
    // (with its row, column and the parser's description) and leaves the document without a
    // root: a level is never built from half a document.
    explicit XMLFile(const char* path);
    ~XMLFile();
    XMLFile(const XMLFile&) = delete;
    XMLFile& operator=(const XMLFile&) = delete;

    // The document's root element, or null.
    XMLNode* GetRoot() const { return m_root; }

  private:
    static XMLNode* BuildNode(const TiXmlElement& element);

    XMLNode* m_root = nullptr;
  };
}
