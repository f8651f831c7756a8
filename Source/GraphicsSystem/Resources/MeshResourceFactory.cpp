/*
 * Creates the mesh factory on demand and picks a file reader for each requested path. GetInstance
 * registers the new factory with the ResourceManager, and Create asks that same manager to turn
 * the bare file name into a full path before a reader opens it. Without a manager both give null,
 * and a later GetInstance call tries again.
 */
#include "GraphicsSystem/Resources/MeshResourceFactory.h"

#include <string>

#include "Core/Core.h"
#include "Core/FileNameFromPath.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    MeshResourceFactory* s_instance = nullptr;
  }

  MeshResourceFactory::~MeshResourceFactory()
  {
    // Destroying some other instance must not clear the shared pointer; destroying the shared one
    // lets GetInstance build anew.
    if (s_instance == this)
      s_instance = nullptr;
  }

  MeshResourceFactory* MeshResourceFactory::GetInstance()
  {
    if (s_instance)
      return s_instance;
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    s_instance = GF_NEW(MeshResourceFactory)();
    resources->RegisterResourceFactory(HashString("Mesh"), s_instance);
    return s_instance;
  }

  ResourceBase* MeshResourceFactory::Create(const HashString& path)
  {
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    const std::string text = path.GetCString() ? path.GetCString() : "";
    const HashString fullPath = resources->PathFromName(HashString(FileNameFromPath(text).c_str()));
    if (!fullPath.GetCString())
      return nullptr;  // the resource manager has reported the missing file
    // The order of these tests decides for a name with two endings: "ship.txt.mesh" goes to the
    // text reader. The search is case-sensitive, so ".TXT" matches none of them.
    if (text.find(".txt") != std::string::npos)
      return CreateFromTXT(fullPath.GetCString());
    if (text.find(".bin") != std::string::npos)
      return CreateFromBin(fullPath.GetCString());
    if (text.find(".mesh") != std::string::npos)
      return CreateFromMesh(fullPath.GetCString());
    GF_ERROR("Glimmerfen::MeshResourceFactory::Create", "Model File type not recognized! Please check file extension");
    return nullptr;
  }
}
