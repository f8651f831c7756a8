/*
 * Supplies one static table that pairs each core C++ type with the name string it is listed under,
 * and hands that table to the caller as a MetaTypeList; the long include list brings in the types
 * that the entries name as template arguments.
 */
#include "Core/CoreTypes.h"

#include "Core/AudioConfig.h"
#include "Core/BaseEvent.h"
#include "Core/Component.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/GameClock.h"
#include "Core/GameObjectComposition.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/InterpolationSystem.h"
#include "Core/Object.h"
#include "Core/ObjectHandle.h"
#include "Core/PropertyInterpolator.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Core/WinGameClock.h"
#include "Core/WindowConfig.h"

namespace Glimmerfen
{
  // Takes no input and reads no other state, so each call gives a list over the same entries. To
  // list another type, include its header above and add one entry to the table; nothing else in
  // this function depends on the number of entries.
  MetaTypeList CoreTypes()
  {
    // Static storage keeps the entries alive after the function returns, so a list that only
    // refers to them stays valid. A plain local array would be gone by then. The initialiser runs
    // once, on the first call, even if several threads arrive together.
    static const MetaListEntry kTypes[] = {
        MetaEntry<Object>("Object"),
        MetaEntry<ObjectHandle>("ObjectHandle"),
        MetaEntry<GameClock>("GameClock"),
        MetaEntry<WinGameClock>("WinGameClock"),
        MetaEntry<ResourceFactoryBase>("ResourceFactoryBase"),
        MetaEntry<DataBank>("DataBank"),
        MetaEntry<Core>("Core"),
        MetaEntry<Space>("Space"),
        MetaEntry<ResourceBase>("ResourceBase"),
        MetaEntry<Component>("Component"),
        MetaEntry<GameObjectComposition>("GameObjectComposition"),
        MetaEntry<WindowConfig>("WindowConfig"),
        MetaEntry<GraphicsConfig>("GraphicsConfig"),
        MetaEntry<GlobalConfig>("GlobalConfig"),
        MetaEntry<AudioConfig>("AudioConfig"),
        MetaEntry<Transform>("Transform"),
        MetaEntry<BaseEvent>("BaseEvent"),
        MetaEntry<UpdateEvent>("UpdateEvent"),
        MetaEntry<FrameChangeEvent>("FrameChangeEvent"),
        MetaEntry<DatabankChangeEvent>("DatabankChangeEvent"),
        MetaEntry<CollisionEvent>("CollisionEvent"),
        MetaEntry<TimerEvent>("TimerEvent"),
        MetaEntry<CoreUpdateMsgPerformanceEvent>("CoreUpdateMsgPerformanceEvent"),
        MetaEntry<ComponentLifetimeEvent>("ComponentLifetimeEvent"),
        MetaEntry<LevelStartedEvent>("LevelStartedEvent"),
        MetaEntry<CoreInitializationEvent>("CoreInitializationEvent"),
        MetaEntry<InterpolationCompleteEvent>("InterpolationCompleteEvent"),
        MetaEntry<SuperSystem>("SuperSystem"),
        MetaEntry<Factory>("Factory"),
        MetaEntry<ResourceManager>("ResourceManager"),
        MetaEntry<PropertyInterpolator>("PropertyInterpolator"),
        MetaEntry<InterpolationSystem>("InterpolationSystem"),
        MetaEntry<SubSystem>("SubSystem"),
    };
    return kTypes;
  }
}
