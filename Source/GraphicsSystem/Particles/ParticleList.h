#pragma once
// The live particles of one emitter: a doubly linked list of nodes taken from the engine
// allocator one by one, new particles at the head.
#include <cstdint>

#include "GraphicsSystem/Particles/Particle.h"

namespace Glimmerfen
{
  class ParticleList
  {
  public:
    struct Node
    {
      Node* previous = nullptr;
      Node* next = nullptr;
      Particle particle;
    };

    ParticleList() = default;
    ~ParticleList() { Clear(); }
    ParticleList(const ParticleList&) = delete;
    ParticleList& operator=(const ParticleList&) = delete;

    // A new particle at the head: all zero, each layer's tiling 1.
    Particle& AddToHead();
    // Unlinks and frees the node; returns the one that followed it.
    Node* Remove(Node* node);
    void Clear();

    Node* Head() const { return m_head; }
    uint32_t Count() const { return m_count; }

  private:
    Node* m_head = nullptr;
    uint32_t m_count = 0;
  };
}
