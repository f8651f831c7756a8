/*
 * Keeps one shared pair of tables from name hash to target pointer, one for colour and one for
 * depth. Init must come first: the add, set, get and clear calls go through Ready, which reports a
 * missing instance and turns the call into a no-op or a null. The tables own nothing, so whoever
 * frees a record must also replace or clear its entry.
 */
#include "GraphicsSystem/Device/RenderTargetManager.h"

#include <memory>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    std::unique_ptr<RenderTargetManager> g_manager;

    bool Ready()
    {
      if (g_manager)
        return true;
      GF_ERROR("Glimmerfen::RenderTargetManager", "RenderTargetManager not initialized");
      return false;
    }

    // Searches with find because operator[] would insert a null entry for an unknown name.
    template <typename T>
    T* Find(const std::unordered_map<uint32_t, T*>& table, const HashString& name)
    {
      auto found = table.find(name.GetHash());
      return found == table.end() ? nullptr : found->second;
    }
  }

  void RenderTargetManager::Init()
  {
    if (g_manager)
      GF_ERROR("Glimmerfen::RenderTargetManager::Init", "RenderTargetManager already initialized");
    g_manager = std::make_unique<RenderTargetManager>();
  }

  void RenderTargetManager::Release() { g_manager.reset(); }

  bool RenderTargetManager::IsInitialized() { return g_manager != nullptr; }

  void RenderTargetManager::AddTarget(const HashString& name, RenderTarget* target)
  {
    if (Ready())
      g_manager->m_targets.emplace(name.GetHash(), target);
  }

  void RenderTargetManager::AddTarget(const HashString& name, DepthTarget* target)
  {
    if (Ready())
      g_manager->m_depthTargets.emplace(name.GetHash(), target);
  }

  void RenderTargetManager::SetDepthTarget(const HashString& name, DepthTarget* target)
  {
    // Overwrites where emplace would not, as needed for an entry that outlives DestroyBank.
    if (Ready())
      g_manager->m_depthTargets[name.GetHash()] = target;
  }

  RenderTarget* RenderTargetManager::GetTarget(const HashString& name)
  {
    return Ready() ? Find(g_manager->m_targets, name) : nullptr;
  }

  DepthTarget* RenderTargetManager::GetDepthTarget(const HashString& name)
  {
    return Ready() ? Find(g_manager->m_depthTargets, name) : nullptr;
  }

  void RenderTargetManager::DestroyBank()
  {
    if (Ready())
      g_manager->m_targets.clear();
  }
}
