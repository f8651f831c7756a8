/*
 * Walks a document one element at a time and converts the current element's text to typed values.
 * The constructor takes the first element from the document, each successful move replaces it, and
 * the destructor frees the last one. All reads fetch their text through CurrentText and fail only
 * when there is no current element.
 */
#include "Meta/SerializerReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Meta/SerializerDocument.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // atoi's reading (leading blanks, a sign, digits, anything after ignored) with a defined
    // result for numbers beyond 32 bits: the low 32 bits are kept.
    int32_t ParseInt(const char* text)
    {
      // For example, 4294967301 is 2^32 + 5 and gives 5. Text without digits gives 0, and a number
      // above the 64-bit range is clamped by strtoll to its maximum, whose low 32 bits read as -1.
      const long long value = std::strtoll(text, nullptr, 10);
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
    }
  }

  XmlDocumentReader::XmlDocumentReader(XmlDocument& document) : m_current(document.LoadDocument())
  {
    // A failed load has been reported by the document itself.
    if (!m_current && !document.LoadFailed())
      GF_WARNING("Glimmerfen::XmlDocumentReader::XmlDocumentReader", "Failed to load document {%s}",
                 document.GetPathOrText().c_str());
  }

  XmlDocumentReader::~XmlDocumentReader() { GF_DELETE(m_current); }

  // Takes ownership of next. The callers obtain it from the current node before this call, so the
  // old node can be freed here; on null the old node stays current.
  bool XmlDocumentReader::MoveTo(DocumentNode* next)
  {
    if (!next)
      return false;
    GF_DELETE(m_current);
    m_current = next;
    return true;
  }

  bool XmlDocumentReader::GoToChild(const char* name) { return m_current && MoveTo(m_current->GetChildElement(name)); }
  bool XmlDocumentReader::GoToFirstChild() { return m_current && MoveTo(m_current->GetFirstChildElement()); }
  bool XmlDocumentReader::GoToParent() { return m_current && MoveTo(m_current->GetParentElement()); }
  bool XmlDocumentReader::GoToNextSibling() { return m_current && MoveTo(m_current->GetNextSiblingElement()); }

  // Null means no element, while an element without text gives the empty text. Such an element
  // therefore reads as 0 for numbers and as true for a bool.
  const char* XmlDocumentReader::CurrentText() const
  {
    if (!m_current)
      return nullptr;
    const char* text = m_current->GetText();
    return text ? text : "";
  }

  bool XmlDocumentReader::ReadInt(int* out)
  {
    const char* text = CurrentText();
    if (!text)
      return false;
    *out = ParseInt(text);
    return true;
  }

  bool XmlDocumentReader::ReadFloat(float* out)
  {
    const char* text = CurrentText();
    if (!text)
      return false;
    *out = static_cast<float>(std::strtod(text, nullptr));
    return true;
  }

  // The text is a number, not a character: "65" stores the code 65 and "A" stores 0. Only the low
  // 8 bits are kept, so "321" also stores 65.
  bool XmlDocumentReader::ReadChar(char* out)
  {
    const char* text = CurrentText();
    if (!text)
      return false;
    *out = static_cast<char>(static_cast<unsigned char>(static_cast<uint32_t>(ParseInt(text))));
    return true;
  }

  bool XmlDocumentReader::ReadHashString(HashString* out)
  {
    const char* text = CurrentText();
    if (!text)
      return false;
    *out = HashString(text);
    return true;
  }

  // The comparison is exact and case-sensitive, so "False" and "0" both read as true.
  bool XmlDocumentReader::ReadBool(bool* out)
  {
    const char* text = CurrentText();
    if (!text)
      return false;
    *out = std::strcmp(text, "false") != 0;
    return true;
  }
}
