// Deferred destruction and moving objects between spaces.
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  void Factory::MarkGocForDeletion(ObjectHandle object) { m_deletionQueue.Mark(object); }

  void Factory::MarkSpaceForDeletion(ObjectHandle space) { m_deletionQueue.Mark(space); }

  void Factory::DestroyMarkedObjects() { m_deletionQueue.DestroyMarkedObjects(); }

  void Factory::HandleEndOfFrame(BaseEvent*) { DestroyMarkedObjects(); }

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
    Space* target = space->AsSpace();
    GameObjectComposition* goc = object->AsGOC();
    if (!target || !goc)
      return;
    if (Space* current = object->GetSpaceObject())
      current->RemoveGameObject(gameObject);
    goc->SetSpaceRecursive(space);
    target->AddChild(goc);
  }
}
