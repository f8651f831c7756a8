// The four configuration components: plain data holders whose keys are their reflected members.
#include "Core/AudioConfig.h"
#include "Core/ComponentProperty.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/WindowConfig.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // Each of these constructors stores the record of its own concrete type, so code holding only an
  // Object pointer can still find the members registered below.
  WindowConfig::WindowConfig() { SetMeta(Glimmerfen::GetMeta<WindowConfig>()); }
  GraphicsConfig::GraphicsConfig() { SetMeta(Glimmerfen::GetMeta<GraphicsConfig>()); }
  GlobalConfig::GlobalConfig() { SetMeta(Glimmerfen::GetMeta<GlobalConfig>()); }
  AudioConfig::AudioConfig() { SetMeta(Glimmerfen::GetMeta<AudioConfig>()); }

  void WindowConfig::RegisterMeta(MetaData& meta)
  {
    // The member pointers are template arguments, so renaming a field stops this chain from
    // compiling until it is updated here. The quoted key is plain text the compiler does not
    // check, and it can differ from the field's name.
    Meta::TypeBuilder<WindowConfig>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&WindowConfig::title>("title")
      .Member<&WindowConfig::maxSize>("maxSize")
      .Member<&WindowConfig::width>("width")
      .Member<&WindowConfig::height>("height")
      .Member<&WindowConfig::windowHandle>("windowHandle")
      .Register();
    // This changes another type's record, that of GameObjectComposition, so that type has to be
    // registered first; otherwise the property is silently left out.
    AddComponentProperty<WindowConfig>("WindowConfig");
  }

  void GraphicsConfig::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GraphicsConfig>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&GraphicsConfig::fullscreen>("fullscreen")
      .Member<&GraphicsConfig::vSyncOn>("vSyncOn")
      .Member<&GraphicsConfig::screenDepth>("screenDepth")
      .Member<&GraphicsConfig::screenNear>("screenNear")
      .Member<&GraphicsConfig::debugMode>("debugMode")
      .Member<&GraphicsConfig::shadowQuality>("shadowQuality")
      .Member<&GraphicsConfig::renderDOF>("renderDOF")
      .Member<&GraphicsConfig::enableHDR>("enableHDR")
      .Register();
    // Scripts spell this name after the object, so changing it breaks any script that reads
    // obj.GraphicsConfig.
    AddComponentProperty<GraphicsConfig>("GraphicsConfig");
  }

  void GlobalConfig::RegisterMeta(MetaData& meta)
  {
    // Core::ApplyGlobalConfig reads these three once the super systems have started: an empty
    // startLevel or startUpScript is skipped, while showSplashScreens is copied either way.
    Meta::TypeBuilder<GlobalConfig>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&GlobalConfig::startUpScript>("startUpScript")
      .Member<&GlobalConfig::startLevel>("startLevel")
      .Member<&GlobalConfig::showSplashScreens>("showSplashScreens")
      .Register();
    AddComponentProperty<GlobalConfig>("GlobalConfig");
  }

  void AudioConfig::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<AudioConfig>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&AudioConfig::muteSound>("muteSound")
      .Member<&AudioConfig::muteMusic>("muteMusic")
      .Register();
    AddComponentProperty<AudioConfig>("AudioConfig");
  }
}
