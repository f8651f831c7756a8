/*
 * Lists the seven reflected physics types by name: the component, its events and the system.
 */
#include "Physics/PhysicsTypes.h"

#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"

namespace Glimmerfen
{
  MetaTypeList PhysicsTypes()
  {
    // Static, so the array still exists after the return, even if the list only points at it.
    static const MetaListEntry kTypes[] = {
        MetaEntry<PhysicsComponent>("PhysicsComponent"),
        MetaEntry<PhysicsTriggerCollidedEvent>("PhysicsTriggerCollidedEvent"),
        MetaEntry<CollisionStartedEvent>("CollisionStartedEvent"),
        MetaEntry<CollisionPersistedEvent>("CollisionPersistedEvent"),
        MetaEntry<CollisionEndedEvent>("CollisionEndedEvent"),
        MetaEntry<PhysicsPerformanceEvent>("PhysicsPerformanceEvent"),
        MetaEntry<PhysicsSubSystem>("PhysicsSubSystem"),
    };
    return kTypes;
  }
}
