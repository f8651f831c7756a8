// Deferred destruction and moving objects between spaces.
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Meta/MetaData.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The Core and the super systems are reached by scripts as handles too, but others hold
    // them by plain pointer until shut-down: only what the Factory builds may be destroyed.
    bool IsDestructible(const char* function, ObjectHandle handle)
    {
      // An invalid handle returns quietly, so marking an object that has already died is harmless
      // and unreported. The test also has to come first because the object is dereferenced below
      // without a null check.
      if (!handle.IsValid())
        return false;
      Object* object = handle.Get();
      const MetaData* type = object->GetMeta();
      // An object without meta data fails this test as well and is reported as type "unknown".
      if (type && (type->IsGameObjectComposition() || type->IsComponent() || type->IsSubSystem() || type->IsSpace()))
        return true;
      GF_ERROR(function, "Only game objects, components, sub systems and spaces can be destroyed; {%s} of type {%s} is not.",
               object->GetName().GetCString() ? object->GetName().GetCString() : "",
               type && type->GetName() ? type->GetName() : "unknown");
      return false;
    }
  }

  // Only queues the object: it stays alive, and its handle usable, until DestroyMarkedObjects
  // runs.
  void Factory::MarkGocForDeletion(ObjectHandle object)
  {
    if (IsDestructible("Glimmerfen::Factory::MarkGocForDeletion", object))
      m_deletionQueue.Mark(object);
  }

  void Factory::MarkSpaceForDeletion(ObjectHandle space)
  {
    if (IsDestructible("Glimmerfen::Factory::MarkSpaceForDeletion", space))
      m_deletionQueue.Mark(space);
  }

  void Factory::DestroyMarkedObjects() { m_deletionQueue.DestroyMarkedObjects(); }

  void Factory::HandleEndOfFrame(BaseEvent*) { DestroyMarkedObjects(); }

  // A second route to the same deletion pass, beside the end-of-frame event that calls
  // HandleEndOfFrame.
  void Factory::vEndOfFrame() { DestroyMarkedObjects(); }

  void Factory::SendToSpace(ObjectHandle gameObject, ObjectHandle space)
  {
    if (!space.IsValid())
    {
      GF_ERROR("Glimmerfen::Factory::SendToSpace", "Can't send a GOC to an invalid space.");
      return;
    }
    if (!gameObject.IsValid())
    {
      GF_ERROR("Glimmerfen::Factory::SendToSpace", "Can't send an invalid GOC to a different space.");
      return;
    }
    Object* object = gameObject.Get();
    if (object->HasParent())
    {
      GF_ERROR("Glimmerfen::Factory::SendToSpace",
               "Can only send root objects to a different space. Pester Ulvo if that's not good enough.");
      return;
    }
    // A target that is no space, or an object that is no composition, ends the call without a
    // report. Both are tested before the object leaves its current space, so a refused move
    // changes nothing.
    Space* target = space->AsSpace();
    GameObjectComposition* goc = object->AsGOC();
    if (!target || !goc)
      return;
    // The old space is read from the object itself, so the removal must come before
    // SetSpaceRecursive overwrites it. An object that is in no space yet skips this step.
    if (Space* current = object->GetSpaceObject())
      current->RemoveGameObject(gameObject);
    goc->SetSpaceRecursive(space);
    target->AddChild(goc);
  }
}
