#include "Core/DeletionQueue.h"

#include <algorithm>

#include "Core/Component.h"
#include "Core/EngineDelete.h"
#include "Core/EventDispatcher.h"
#include "Core/GameObjectComposition.h"
#include "Core/Object.h"
#include "Core/ObjectNameTable.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    DeletionQueue* g_current = nullptr;

    bool IsDelivering(Object& object)
    {
      EventDispatcher* own = object.GetOwnDispatcher();
      return own && own->IsDispatching();
    }
  }

  DeletionQueue* DeletionQueue::GetCurrent() { return g_current; }

  void DeletionQueue::SetCurrent(DeletionQueue* queue) { g_current = queue; }

  void MarkForDeletion(ObjectHandle object)
  {
    DeletionQueue* queue = DeletionQueue::GetCurrent();
    if (!queue)
    {
      GF_ERROR("Glimmerfen::MarkForDeletion", "No deletion queue to mark an object in; it is not destroyed.");
      return;
    }
    queue->Mark(object);
  }

  void DeletionQueue::Mark(ObjectHandle object)
  {
    if (object.IsValid())
      m_queue.push_back(object);
  }

  void DeletionQueue::DestroyMarkedObjects()
  {
    // A pass started from inside the pass (a handler of a destroyed event) leaves the work to
    // the pass already running.
    if (m_running)
      return;
    m_running = true;
    while (!m_queue.empty())
    {
      const ObjectHandle front = m_queue.front();
      m_queue.pop_front();
      Object* object = front.Get();
      if (!object)
        continue;
      DestroyTree(*object);
    }
    for (const ObjectHandle& handle : m_deferred)
      m_queue.push_back(handle);
    m_deferred.clear();
    m_running = false;
  }

  void DeletionQueue::DestroyTree(Object& object)
  {
    // The dispatcher delivering the event that runs this pass must outlive the delivery.
    if (IsDelivering(object))
    {
      m_deferred.push_back(object.GetHandle());
      return;
    }
    const ObjectHandle self = object.GetHandle();
    if (std::find(m_dying.begin(), m_dying.end(), self) != m_dying.end())
      return;
    m_dying.push_back(self);
    // What DeInit queues belongs to this object: it is destroyed first, while this object
    // still lives for it to read.
    const std::size_t before = m_queue.size();
    object.DeInit();
    std::vector<ObjectHandle> held(m_queue.begin() + static_cast<std::ptrdiff_t>(before), m_queue.end());
    m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(before), m_queue.end());
    for (const ObjectHandle& handle : held)
      if (Object* part = handle.Get())
        DestroyTree(*part);

    Detach(object);
    ObjectNameTable* names = ObjectNameTable::Get();
    if (names)
      names->RemoveObjectName(object);
    const HashString name = object.GetName();
    m_dying.erase(std::find(m_dying.begin(), m_dying.end(), self));
    DestroyPolymorphic(&object);
    // A name the Factory made up for this object goes with it, unless a live object is still
    // entered under it or something asked for its text; otherwise every object ever made
    // would keep its name interned for the rest of the run.
    if (names && !names->NamesALiveObject(name))
      HashString::ReleaseIfUnclaimed(name);
  }

  void DeletionQueue::Detach(Object& object)
  {
    Object* parent = object.GetParentObject();
    if (!parent)
    {
      // A root game object leaves its space's tables, which would otherwise keep one dead
      // entry per object ever made there. A space that is itself being destroyed is skipped:
      // its tables go with it.
      Space* space = dynamic_cast<GameObjectComposition*>(&object) ? object.GetSpaceObject() : nullptr;
      if (space && std::find(m_dying.begin(), m_dying.end(), space->GetHandle()) == m_dying.end())
        space->ForgetGameObject(object.GetHandle());
      return;
    }
    if (auto* component = dynamic_cast<Component*>(&object))
    {
      if (auto* owner = dynamic_cast<GameObjectComposition*>(parent))
        owner->RemoveComponent(component);
    }
    else if (auto* child = dynamic_cast<GameObjectComposition*>(&object))
    {
      if (auto* owner = dynamic_cast<GameObjectComposition*>(parent))
        owner->RemoveChild(child);
    }
    else if (auto* system = dynamic_cast<SubSystem*>(&object))
    {
      if (auto* space = dynamic_cast<Space*>(parent))
        space->RemoveSystem(system);
    }
  }
}
