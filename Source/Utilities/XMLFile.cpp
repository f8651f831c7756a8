#include "Utilities/XMLFile.h"

#include <tinyxml.h>

#include <vector>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFileText.h"

namespace Glimmerfen
{
  XMLFile::XMLFile(const char* path)
  {
    if (!path)
      path = "";
    GF_ERROR_CONTEXT("Loading xml document %s", path);

    std::string text;
    TiXmlDocument document;
    if (!ReadXmlFileText(path, text))
    {
      // The description the parser gives for a file it cannot open, at its row and column.
      GF_ERROR("Glimmerfen::XMLFile::XMLFile",
               "Failed to load xml file %s. The file may be an illegal XML file.\nError:\n  (%d, %d):%s", path, 0, 0,
               "Failed to open file");
      return;
    }
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
    {
      GF_ERROR("Glimmerfen::XMLFile::XMLFile",
               "Failed to load xml file %s. The file may be an illegal XML file.\nError:\n  (%d, %d):%s", path,
               document.ErrorRow(), document.ErrorCol(), document.ErrorDesc());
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

  XMLNode* XMLFile::BuildNode(const TiXmlElement& element)
  {
    std::vector<XMLAttribute> attributes;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
      attributes.push_back(XMLAttribute{HashString(attribute->Name()), HashString(attribute->Value())});

    const char* text = element.GetText();
    HashString value = (text && *text) ? HashString(text) : HashString();
    XMLNode* node = GF_NEW(XMLNode)(HashString(element.Value()), value, std::move(attributes));

    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
      if (const TiXmlElement* childElement = child->ToElement())
        node->AddChild(BuildNode(*childElement));
    return node;
  }
}
