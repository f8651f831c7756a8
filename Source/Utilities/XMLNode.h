#pragma once
// The engine-side tree of an XML document: names, texts and attributes as HashStrings.
#include <vector>

#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct XMLAttribute
  {
    HashString name;
    HashString value;
  };

  class XMLNode;

  // What readers of documents see of an element.
  class XMLNodeBase
  {
  public:
    virtual ~XMLNodeBase() = default;
    virtual HashString GetName() const = 0;
    virtual HashString GetValue() const = 0;
    virtual unsigned CountNodes() const = 0;
    virtual unsigned GetChildCount() const = 0;
    virtual const XMLAttribute* NextAttribute() = 0;
    virtual const XMLAttribute* FindAttribute(const HashString& name) const = 0;
    virtual void ResetAttributeIterator() = 0;
    virtual XMLNode* NextChild() = 0;
    virtual XMLNode* FindChild(const HashString& name) const = 0;
    virtual void ResetChildIterator() = 0;
  };

  // One element. It owns its children. The two cursors are state shared by every walker of
  // the node; a walk that may run inside another walk of the same node (an archetype built
  // while its own document is being read) uses the index access instead, which has none.
  class XMLNode : public XMLNodeBase
  {
  public:
    XMLNode(HashString name, HashString value, std::vector<XMLAttribute> attributes);
    ~XMLNode() override;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    HashString GetName() const override;
    // The element's text; the null HashString when it has none.
    HashString GetValue() const override;
    // The size of the subtree, this node included.
    unsigned CountNodes() const override;
    unsigned GetChildCount() const override;
    // The pair at the cursor, advancing it; null once every pair was handed out.
    const XMLAttribute* NextAttribute() override;
    // The first pair of that name, compared by text; leaves the cursor alone.
    const XMLAttribute* FindAttribute(const HashString& name) const override;
    void ResetAttributeIterator() override;
    XMLNode* NextChild() override;
    XMLNode* FindChild(const HashString& name) const override;
    void ResetChildIterator() override;

    unsigned GetAttributeCount() const;
    // Null for an index past the end.
    const XMLAttribute* GetAttribute(unsigned index) const;
    XMLNode* GetChild(unsigned index) const;

    // Takes ownership of the child.
    void AddChild(XMLNode* child);

  private:
    std::vector<XMLNode*> m_children;
    unsigned m_childCursor = 0;
    std::vector<XMLAttribute> m_attributes;
    unsigned m_attributeCursor = 0;
    HashString m_name;
    HashString m_value;
  };
}
