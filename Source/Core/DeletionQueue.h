#pragma once
// Deferred destruction. Nothing the engine builds is deleted directly: its handle is queued,
// and the deletion pass de-initialises and destroys what is queued. De-initialising a game
// object or a space queues what it holds, which the same pass destroys before the memory of
// its holder is given back.
#include <cstddef>
#include <deque>
#include <vector>

#include "Core/ObjectHandle.h"

namespace Glimmerfen
{
  class Object;

  class DeletionQueue
  {
  public:
    DeletionQueue() = default;
    DeletionQueue(const DeletionQueue&) = delete;
    DeletionQueue& operator=(const DeletionQueue&) = delete;

    // Queues a valid handle; an invalid one is ignored. The same handle may be queued twice:
    // the second entry is stale by the time the pass reaches it.
    void Mark(ObjectHandle object);
    // The deletion pass: runs until the queue is empty.
    void DestroyMarkedObjects();

    std::size_t Size() const { return m_queue.size(); }
    bool IsEmpty() const { return m_queue.empty(); }

    // The queue the object model's DeInit cascades feed: the Factory's, or a test's.
    static DeletionQueue* GetCurrent();
    static void SetCurrent(DeletionQueue* queue);

  private:
    void DestroyTree(Object& object);
    void Detach(Object& object);

    std::deque<ObjectHandle> m_queue;
    // Objects whose dispatcher was delivering an event when the pass reached them; they go
    // back in the queue for the next pass.
    std::vector<ObjectHandle> m_deferred;
    // Objects being torn down right now. A handler or script that marks one of them again (a
    // component's last words marking its owner) must not start a second teardown of it.
    std::vector<ObjectHandle> m_dying;
    bool m_running = false;
  };

  // Queues into the current queue; reports when there is none.
  void MarkForDeletion(ObjectHandle object);
}
