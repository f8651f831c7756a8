#pragma once
// Documents for the typed reader: a document made from a file or from text in memory, and the
// element nodes its reader walks.
#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace Glimmerfen
{
  class DocumentReader;
  class XmlDocument;

  // One element of a loaded document. The document must outlive it.
  class DocumentNode
  {
  public:
    explicit DocumentNode(const TiXmlElement& element) : m_element(&element) {}
    virtual ~DocumentNode() = default;

    // Each navigation returns a new node created through the engine allocator (the caller
    // frees it with GF_DELETE), or null when there is no such element.
    virtual DocumentNode* GetChildElement(const char* name) const;
    virtual DocumentNode* GetFirstChildElement() const;
    virtual DocumentNode* GetNextSiblingElement() const;
    // Null when the parent is the document rather than an element.
    virtual DocumentNode* GetParentElement() const;
    // The element's text, null when it has none.
    virtual const char* GetText() const;
    virtual const char* GetElementName() const;

  private:
    const TiXmlElement* m_element;
  };

  class XmlDocument
  {
  public:
    // Holds the two values; nothing is loaded until LoadDocument.
    XmlDocument(const char* pathOrText, bool fromMemory);
    virtual ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // A new reader on this document (GF_DELETE frees it).
    virtual DocumentReader* AllocateReader();
    // There is no XML writer: reports and returns null.
    virtual DocumentReader* AllocateWriter();
    // Parses the text or loads the file (the first time only) and returns a new node on the
    // first element, or null. A failure is reported once, and a document that failed to parse
    // yields no node at all.
    virtual DocumentNode* LoadDocument();

    const std::string& GetPathOrText() const { return m_pathOrText; }
    bool IsFromMemory() const { return m_fromMemory; }
    // True once a load has failed (the failure has been reported).
    bool LoadFailed() const { return m_loadFailed; }

  private:
    std::string m_pathOrText;
    bool m_fromMemory;
    bool m_loadAttempted = false;
    bool m_loadFailed = false;
    std::unique_ptr<TiXmlDocument> m_document;
  };

  class SerializerBase
  {
  public:
    virtual ~SerializerBase() = default;
    // A new document for the path or the text (GF_DELETE frees it).
    virtual XmlDocument* AllocateDocument(const char* pathOrText, bool fromMemory);
  };
}
