// Where the Factory meets the Core: the resource manager it reads documents through, the set of
// spaces new spaces join, and the end-of-frame event that runs the deletion pass.
#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/ResourceManager.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  ResourceManager* Factory::Resources()
  {
    if (m_resources)
      return m_resources;
    return Core::GetSuperSystem<ResourceManager>();
  }

  bool Factory::AddSpaceToCore(ObjectHandle space)
  {
    Core* core = Core::Get();
    if (!core)
      return false;
    core->AddSpace(space);
    return true;
  }

  void Factory::vStartUp(ObjectHandle)
  {
    Core* core = Core::Get();
    if (!core)
    {
      GF_ERROR("Glimmerfen::Factory::vStartUp", "Factory started up before Core was created!");
      return;
    }
    ConnectMember(static_cast<Object*>(core), "OnEndOfFrame", this, &Factory::HandleEndOfFrame);
  }
}
