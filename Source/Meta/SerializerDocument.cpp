/*
 * Wraps a TinyXML tree as a document and as small nodes that each point at one element. The
 * document owns the tree and parses it on the first LoadDocument, which creating a reader
 * triggers. Nodes only borrow from the tree, while each node object belongs to whoever asked for
 * it.
 */
#include "Meta/SerializerDocument.h"

#include <tinyxml.h>

#include "Meta/SerializerReader.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFileText.h"
#include "Utilities/XmlParse.h"

namespace Glimmerfen
{
  namespace
  {
    // Passes a null element on as a null node, so the navigations need no checks of their own.
    DocumentNode* NodeOn(const TiXmlElement* element)
    {
      return element ? GF_NEW(DocumentNode)(*element) : nullptr;
    }
  }

  DocumentNode* DocumentNode::GetChildElement(const char* name) const
  {
    return name ? NodeOn(m_element->FirstChildElement(name)) : nullptr;
  }

  DocumentNode* DocumentNode::GetFirstChildElement() const { return NodeOn(m_element->FirstChildElement()); }
  DocumentNode* DocumentNode::GetNextSiblingElement() const { return NodeOn(m_element->NextSiblingElement()); }

  DocumentNode* DocumentNode::GetParentElement() const
  {
    const TiXmlNode* parent = m_element->Parent();
    return parent ? NodeOn(parent->ToElement()) : nullptr;
  }

  // The text belongs to the tree and must not be freed. TinyXML looks only at the first child, so
  // an element that starts with a child element has no text here even if some follows.
  const char* DocumentNode::GetText() const { return m_element->GetText(); }
  const char* DocumentNode::GetElementName() const { return m_element->Value(); }

  XmlDocument::XmlDocument(const char* pathOrText, bool fromMemory)
    : m_pathOrText(pathOrText ? pathOrText : ""), m_fromMemory(fromMemory), m_document(std::make_unique<TiXmlDocument>())
  {
  }

  // Defined here because destroying the unique_ptr needs the full TiXmlDocument, which the header
  // only declares.
  XmlDocument::~XmlDocument() = default;

  DocumentReader* XmlDocument::AllocateReader() { return GF_NEW(XmlDocumentReader)(*this); }

  DocumentReader* XmlDocument::AllocateWriter()
  {
    GF_ERROR("Glimmerfen::XmlDocument::AllocateWriter", "Not implemented");
    return nullptr;
  }

  DocumentNode* XmlDocument::LoadDocument()
  {
    // Parsed once: parsing again would free the tree under the nodes of readers still walking it.
    if (!m_loadAttempted)
    {
      // Set before the work starts, so a failed attempt counts too: later calls return null
      // without reading or warning again.
      m_loadAttempted = true;
      std::string fileText;
      const bool read = m_fromMemory || ReadXmlFileText(m_pathOrText.c_str(), fileText);
      XmlParseFault fault;
      // A file that could not be read skips the parser, since the test stops at the first failure.
      m_loadFailed = !read || !ParseXmlText(m_fromMemory ? m_pathOrText : fileText, *m_document, fault);
      if (m_loadFailed)
        GF_WARNING("Glimmerfen::XmlDocument::LoadDocument", "Failed to load document: {%s}", m_pathOrText.c_str());
    }
    // A document that failed to parse offers none of what the parser kept of it.
    return m_loadFailed ? nullptr : NodeOn(m_document->FirstChildElement());
  }

  XmlDocument* SerializerBase::AllocateDocument(const char* pathOrText, bool fromMemory)
  {
    return GF_NEW(XmlDocument)(pathOrText, fromMemory);
  }
}
