/*
 * Holds an element and its owned children, read either through cursors or by index and name. The
 * cursor calls go through the bounds-checked index getters, so both ways share one end test. Index
 * and name access leaves the cursors where they are.
 */
#include "Utilities/XMLNode.h"

#include <utility>

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  XMLNode::XMLNode(HashString name, HashString value, std::vector<XMLAttribute> attributes)
    : m_attributes(std::move(attributes)), m_name(name), m_value(value)
  {
  }

  // Frees the subtree from a list of the nodes still to free, so that a deep tree does not
  // recurse once per level.
  XMLNode::~XMLNode()
  {
    std::vector<XMLNode*> pending = std::move(m_children);
    while (!pending.empty())
    {
      XMLNode* node = pending.back();
      pending.pop_back();
      pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
      // The children now belong to pending; left in the node's list, they would be freed a second
      // time by its destructor.
      node->m_children.clear();
      GF_DELETE(node);
    }
  }

  HashString XMLNode::GetName() const { return m_name; }
  HashString XMLNode::GetValue() const { return m_value; }

  unsigned XMLNode::CountNodes() const
  {
    // Counts by recursion, so unlike the destructor it uses call stack for each level of the tree.
    unsigned count = 1;
    for (const XMLNode* child : m_children)
      count += child->CountNodes();
    return count;
  }

  unsigned XMLNode::GetChildCount() const { return static_cast<unsigned>(m_children.size()); }

  const XMLAttribute* XMLNode::NextAttribute()
  {
    // At the end the cursor stays put, so further calls keep returning null until a reset.
    const XMLAttribute* attribute = GetAttribute(m_attributeCursor);
    if (attribute)
      ++m_attributeCursor;
    return attribute;
  }

  const XMLAttribute* XMLNode::FindAttribute(const HashString& name) const
  {
    for (const XMLAttribute& attribute : m_attributes)
      if (attribute.name == name)
        return &attribute;
    return nullptr;
  }

  void XMLNode::ResetAttributeIterator() { m_attributeCursor = 0; }

  XMLNode* XMLNode::NextChild()
  {
    // A child added after the walk has ended is handed out by the next call, since the cursor
    // rests at the old count.
    XMLNode* child = GetChild(m_childCursor);
    if (child)
      ++m_childCursor;
    return child;
  }

  XMLNode* XMLNode::FindChild(const HashString& name) const
  {
    // Looks at direct children only; later ones of the same name need NextChild or GetChild.
    for (XMLNode* child : m_children)
      if (child->m_name == name)
        return child;
    return nullptr;
  }

  void XMLNode::ResetChildIterator() { m_childCursor = 0; }

  unsigned XMLNode::GetAttributeCount() const { return static_cast<unsigned>(m_attributes.size()); }

  const XMLAttribute* XMLNode::GetAttribute(unsigned index) const
  {
    return index < m_attributes.size() ? &m_attributes[index] : nullptr;
  }

  XMLNode* XMLNode::GetChild(unsigned index) const
  {
    return index < m_children.size() ? m_children[index] : nullptr;
  }

  // The child must be non-null and have no other owner: the destructor dereferences and deletes
  // each entry.
  void XMLNode::AddChild(XMLNode* child) { m_children.push_back(child); }
}
