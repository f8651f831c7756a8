#include "Utilities/XMLFile.h"

#include <tinyxml.h>

#include <vector>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFileText.h"
#include "Utilities/XmlParse.h"

namespace Glimmerfen
{
  XMLFile::XMLFile(const char* path)
  {
    if (!path)
      path = "";
    GF_ERROR_CONTEXT("Loading xml document %s", path);

    std::string text;
    std::string why;
    if (!ReadXmlFileText(path, text, &why))
    {
      // As the parser describes a file it cannot open, at its row and column.
      GF_ERROR("Glimmerfen::XMLFile::XMLFile",
               "Failed to load xml file %s. The file may be an illegal XML file.\nError:\n  (%d, %d):%s", path, 0, 0,
               why.c_str());
      return;
    }
    TiXmlDocument document;
    XmlParseFault fault;
    if (!ParseXmlText(text, document, fault))
    {
      GF_ERROR("Glimmerfen::XMLFile::XMLFile",
               "Failed to load xml file %s. The file may be an illegal XML file.\nError:\n  (%d, %d):%s", path,
               fault.row, fault.column, fault.description.c_str());
      return;
    }

    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
    {
      if (const TiXmlElement* element = node->ToElement())
      {
        m_root = BuildNode(*element);
        return;
      }
    }
    // Declarations and comments alone parse, but there is nothing to build from them.
    GF_ERROR("Glimmerfen::XMLFile::XMLFile",
             "Failed to load xml file %s. The file may be an illegal XML file.\nError:\n  (%d, %d):%s", path, 0, 0,
             "The document holds no element.");
  }

  XMLFile::~XMLFile() { GF_DELETE(m_root); }

  namespace
  {
    XMLNode* NodeOf(const TiXmlElement& element)
    {
      std::vector<XMLAttribute> attributes;
      for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        attributes.push_back(XMLAttribute{HashString(attribute->Name()), HashString(attribute->Value())});
      const char* text = element.GetText();
      const HashString value = (text && *text) ? HashString(text) : HashString();
      return GF_NEW(XMLNode)(HashString(element.Value()), value, std::move(attributes));
    }
  }

  // Depth first and in document order, with the path from the root kept in a list rather than
  // on the call stack.
  XMLNode* XMLFile::BuildNode(const TiXmlElement& element)
  {
    struct Level
    {
      const TiXmlNode* next;  // the next child of the element still to be looked at
      XMLNode* node;
    };
    XMLNode* root = NodeOf(element);
    std::vector<Level> path{{element.FirstChild(), root}};
    while (!path.empty())
    {
      Level& level = path.back();
      while (level.next && !level.next->ToElement())
        level.next = level.next->NextSibling();
      if (!level.next)
      {
        path.pop_back();
        continue;
      }
      const TiXmlElement& child = *level.next->ToElement();
      level.next = level.next->NextSibling();
      XMLNode* childNode = NodeOf(child);
      level.node->AddChild(childNode);
      path.push_back({child.FirstChild(), childNode});
    }
    return root;
  }
}
