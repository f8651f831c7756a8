#include "CoreFixture.h"

#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"

namespace CoreLoopTest
{
  std::vector<std::string>& Log()
  {
    static std::vector<std::string> log;
    return log;
  }

  std::span<const MetaListEntry> Types()
  {
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {
      MetaEntry<ScriptingStandIn>("ScriptingSuperSystem"),
      MetaEntry<BitmapRendererStandIn>("BitmapRenderSystem"),
      MetaEntry<AudioStandIn>("AudioSuperSystem"),
    });
    return kTypes;
  }
}
