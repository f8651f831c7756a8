#include "GameLogic/ButtonComponent.h"

#include "Meta/MetaType.h"

#include <cstring>

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "GameLogic/GameFlowEvents.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"

namespace Glimmerfen
{
  namespace
  {
    ObjectHandle HandleByName(HashString name)
    {
      Factory* factory = Core::GetSuperSystem<Factory>();
      return factory ? factory->GetHandleByName(name) : ObjectHandle();
    }

    // The draw component's highlight is written through its reflected data members, the same
    // names a level document sets, so that menus work with whichever renderer registered them.
    template <typename T>
    void SetReflected(Component* component, const char* name, T value)
    {
      const Meta::MemberRecord* record = component->GetMeta()->GetMember(HashString(name));
      if (!record || record->m_memberKind != Meta::MemberData || record->m_type != Glimmerfen::GetMeta<T>())
        return;
      const auto* data = static_cast<const Meta::DataMemberRecord*>(record);
      if (!data->m_isPointer)
        std::memcpy(data->GetAddress(component), &value, sizeof(T));
    }

    template <typename Event>
    void SendThroughCore(const char* name)
    {
      Core* core = Core::Get();
      if (!core)
        return;
      Event event;
      core->DispatchEvent(HashString(name), &event, 0.0f);
    }
  }

  // The previous button starts as whatever is registered under "nug", normally nothing.
  ButtonComponent::ButtonComponent() : m_previous(HandleByName(HashString("nug")))
  {
    SetMeta(Glimmerfen::GetMeta<ButtonComponent>());
  }


  void ButtonComponent::SetPrev(HashString name) { m_previous = HandleByName(name); }

  void ButtonComponent::SetNext(HashString name) { m_next = HandleByName(name); }

  void ButtonComponent::SetSelected(bool selected)
  {
    m_selected = selected;
    GameObjectComposition* owner = GetOwner();
    Component* draw = owner ? owner->FindComponentByHash(HashString("DrawComponent").GetHash()) : nullptr;
    if (!draw || !draw->GetMeta())
      return;
    SetReflected(draw, "m_glowBrightness", selected ? 0.4f : 0.1f);
    SetReflected(draw, "m_applyGlow", selected);
    SetReflected(draw, "m_applyLighting", true);
  }

  void ButtonComponent::DispatchMenuEvent(HashString name)
  {
    // Names compare exactly; "Options", "HowToPlay" and "Credits" are menu entries that open
    // screens of the scripts' own and send nothing here.
    if (name == HashString("StartGame"))
      SendThroughCore<StartGameEvent>("StartGame");
    else if (name == HashString("QuitGame"))
      SendThroughCore<QuitGameEvent>("QuitGame");
    else if (name == HashString("PauseGame"))
      SendThroughCore<PauseGameEvent>("PauseGame");
    else if (name == HashString("ResumeGame"))
      SendThroughCore<ResumeGameEvent>("ResumeGame");
    else if (name == HashString("RestartGame"))
      SendThroughCore<RestartGameEvent>("RestartGame");
  }
}
