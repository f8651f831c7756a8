/*
 * Describes the graphics super system and its two events to the meta system. Each RegisterMeta
 * fills the MetaData it is given through a TypeBuilder chain that names the base type, adds the
 * members or methods and ends in Register. The super system exposes methods, while the events
 * expose their fields.
 */
#include "Core/SuperSystemGetter.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void GraphicsSuperSystem::RegisterMeta(MetaData& meta)
  {
    // The strings are the names the methods are registered under. Renaming a C++ method leaves its
    // string as it was, but changing a string breaks whoever looks the method up by it.
    Meta::TypeBuilder<GraphicsSuperSystem>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<GraphicsSuperSystem>>()
      .Method<&GraphicsSuperSystem::PyToggleFullscreen>("PyToggleFullscreen")
      .Method<&GraphicsSuperSystem::PySetResolution>("PySetResolution")
      .Method<&GraphicsSuperSystem::PyGetResolutionW>("PyGetResolutionW")
      .Method<&GraphicsSuperSystem::PyGetResolutionH>("PyGetResolutionH")
      .Method<&GraphicsSuperSystem::SetShadowQuality>("SetShadowQuality")
      .Method<&GraphicsSuperSystem::ToggleHDR>("ToggleHDR")
      .Method<&GraphicsSuperSystem::ToggleDOF>("ToggleDOF")
      .Method<&GraphicsSuperSystem::GetHDRState>("GetHDRState")
      .Method<&GraphicsSuperSystem::GetDOFState>("GetDOFState")
      .Method<&GraphicsSuperSystem::PyGetPresentedPixel>("PyGetPresentedPixel")
      .Register();
    // The getter goes by the name stored in meta.
    AddSuperSystemGetter<GraphicsSuperSystem>(meta.GetName());
  }

  void GraphicsEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GraphicsEvent>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&GraphicsEvent::width>("width")
      .Member<&GraphicsEvent::height>("height")
      .Register();
  }

  void GraphicsPerformanceEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GraphicsPerformanceEvent>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&GraphicsPerformanceEvent::m_scale>("m_scale")
      .Register();
  }
}
