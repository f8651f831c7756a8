#include "Utilities/XMLFile.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The parser's own file loading trusts the size the C library reports, which for a
    // directory is absurd and ends the process; so the bytes are read here, and the line ends
    // are normalised the way the parser's file loading does, which keeps its rows and columns.
    bool ReadDocumentText(const char* path, std::string& text)
    {
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error))
        return false;
      std::ifstream file(path, std::ios::binary);
      if (!file)
        return false;
      std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (file.bad())
        return false;
      text.clear();
      text.reserve(bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i)
      {
        if (bytes[i] == '\r')
        {
          text.push_back('\n');
          if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        }
        else
          text.push_back(bytes[i]);
      }
      return true;
    }
  }

  XMLFile::XMLFile(const char* path)
  {
    if (!path)
      path = "";
    GF_ERROR_CONTEXT("Loading xml document %s", path);

    std::string text;
    TiXmlDocument document;
    if (!ReadDocumentText(path, text))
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
        break;
      }
    }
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
