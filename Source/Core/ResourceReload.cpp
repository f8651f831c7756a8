// Hot reload: change records from the watch restart a file's timer; once the summed time steps
// of the following frames pass half a second the loaded resource is replaced through its factory.
#include "Core/FileNameFromPath.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Platform/Os.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // Strictly above: a file must be quiet for more than this many seconds of game time.
    constexpr float kReloadDelay = 0.5f;
  }

  void ResourceManager::vUpdate(UpdateEvent*)
  {
    GF_ERROR_CONTEXT("Checking for changes to resources in root path {%s}.", m_rootPath.GetCString());
    if (!m_watch)
      return;
    for (const std::string& changed : m_watch->Poll())
    {
      const HashString name(FileNameFromPath(changed).c_str());
      auto found = m_files.find(name.GetHash());
      if (found == m_files.end() || found->second.name != name)
        continue;  // a file the scan did not see
      found->second.reloadTimer = 0.0f;
      found->second.upToDate = false;
    }
  }

  void ResourceManager::vEndOfFrame()
  {
    GF_ERROR_CONTEXT("Automatically reloading files that have changed.");
    const float dt = m_timeStep ? m_timeStep() : 0.0f;
    for (auto& [hash, file] : m_files)
    {
      if (file.upToDate)
        continue;
      file.reloadTimer += dt;
      if (!(file.reloadTimer > kReloadDelay))
        continue;
      file.upToDate = true;
      const HashString name(FileNameFromPath(file.path.GetCString()).c_str());
      ResourceBase*& slot = FindResource(name);
      ResourceBase* old = slot;
      if (!old)
        continue;
      ResourceFactoryBase* factory = FindFactory(old->GetType());
      if (!factory)
      {
        GF_ERROR("Glimmerfen::ResourceManager::vEndOfFrame", "Could not find a factory for resource type {%s}.",
                 old->GetType().GetCString());
        continue;
      }
      ResourceBase* fresh = nullptr;
      {
        // A file saved broken is usually found wrong by several layers (reader, loader, factory);
        // the designer gets the first, most precise, report once, headed by the file's path.
        GF_ERROR_CONTEXT("Reloading {%s}, which changed on disk.", file.path.GetCString());
        ReportHold hold;
        fresh = factory->Reload(old, file.path);
        if (!fresh)
          GF_ERROR("Glimmerfen::ResourceManager::vEndOfFrame",
                   "The factory of {%s} could not reload {%s}; the previously loaded resource stays in use.",
                   old->GetType().GetCString(), file.path.GetCString());
        const bool shown = hold.Count() > 0;
        if (hold.ShowFirst())
          BreakIntoDebugger();
        if (shown)
          RunAfterErrorCallback();
      }
      if (!fresh)
        continue;
      slot = fresh;
      fresh->SetName(name);
      fresh->SetPath(file.path);
    }
  }
}
