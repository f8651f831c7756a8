/*
 * Keeps a doubly linked chain, its head and its count in step, so nodes can be unlinked in the
 * middle of a walk.
 */
#include "GraphicsSystem/Particles/ParticleList.h"

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  Particle& ParticleList::AddToHead()
  {
    Node* node = GF_NEW(Node)();
    node->next = m_head;
    if (m_head)
      m_head->previous = node;
    m_head = node;
    ++m_count;
    return node->particle;
  }

  ParticleList::Node* ParticleList::Remove(Node* node)
  {
    // Read before the node is freed, so a walking caller can continue from it.
    Node* next = node->next;
    if (node->previous)
      node->previous->next = next;
    else
      m_head = next;
    if (next)
      next->previous = node->previous;
    GF_DELETE(node);
    --m_count;
    return next;
  }

  void ParticleList::Clear()
  {
    while (m_head)
      Remove(m_head);
  }
}
