#include "Core/BaseEvent.h"

#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  template <>
  SlotMap<BaseEvent*>& SlotMappable<BaseEvent>::Map()
  {
    // Never destroyed: the program entry gives the entries back with ReleaseSlotMaps.
    static SlotMap<BaseEvent*>* map =
      new SlotMap<BaseEvent*>("Glimmerfen::SlotMap<struct Glimmerfen::BaseEvent *>::Insert",
                              "Glimmerfen::SlotMappable<struct Glimmerfen::BaseEvent>::FromHandle");
    return *map;
  }

  namespace
  {
    // Scripts hold engine events by their slot in the event slot map.
    class EventHandleConverter : public Meta::HandleConverter
    {
    public:
      uint64_t ToHandle(void* instance) override
      {
        return instance ? static_cast<BaseEvent*>(instance)->GetSlotHandle() : Meta::kInvalidHandle;
      }
      void* FromHandle(uint64_t handle) override { return SlotMappable<BaseEvent>::FromHandle(handle); }
    };
  }

  void BaseEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<BaseEvent>(meta).HandleConverter<EventHandleConverter>().Allocator().Copier().Register();
  }
}
