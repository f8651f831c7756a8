#pragma once
// A typed cursor over a document: it walks elements and reads their texts as values.
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class DocumentNode;
  class XmlDocument;

  class DocumentReader
  {
  public:
    virtual ~DocumentReader() = default;
    // Each move makes the node it reaches current and returns true; when there is no such
    // node the cursor stays and the result is false.
    virtual bool GoToChild(const char* name) = 0;
    virtual bool GoToFirstChild() = 0;
    virtual bool GoToParent() = 0;
    virtual bool GoToNextSibling() = 0;
    // Reads of the current element's text (no text reads as the empty text). False, and the
    // destination untouched, when the reader has no current element.
    virtual bool ReadInt(int* out) = 0;
    virtual bool ReadFloat(float* out) = 0;
    virtual bool ReadChar(char* out) = 0;
    virtual bool ReadHashString(HashString* out) = 0;
    // False exactly for the text "false"; any other text is true.
    virtual bool ReadBool(bool* out) = 0;
  };

  // The reader owns its current node: the nodes it passes over are freed as it moves.
  class XmlDocumentReader : public DocumentReader
  {
  public:
    // Loads the document; a document that yields no element is reported and leaves a reader
    // that moves nowhere. The document must outlive the reader.
    explicit XmlDocumentReader(XmlDocument& document);
    ~XmlDocumentReader() override;
    XmlDocumentReader(const XmlDocumentReader&) = delete;
    XmlDocumentReader& operator=(const XmlDocumentReader&) = delete;

    bool GoToChild(const char* name) override;
    bool GoToFirstChild() override;
    bool GoToParent() override;
    bool GoToNextSibling() override;
    bool ReadInt(int* out) override;
    bool ReadFloat(float* out) override;
    bool ReadChar(char* out) override;
    bool ReadHashString(HashString* out) override;
    bool ReadBool(bool* out) override;

  private:
    bool MoveTo(DocumentNode* next);
    // The current text, or null when there is no current element.
    const char* CurrentText() const;

    DocumentNode* m_current = nullptr;
  };
}
