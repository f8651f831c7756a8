/*
 * Keeps the single table that maps a name's hash to its descriptor. The table stores plain
 * pointers: Destroy frees the table but not the descriptors in it, and only run-time script
 * component types are deleted here.
 */
#include "Meta/MetaData.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    MetaRegistry* s_registry = nullptr;
  }

  MetaRegistry* MetaRegistry::Get()
  {
    return s_registry;
  }

  void MetaRegistry::Create()
  {
    if (!s_registry)
      s_registry = GF_NEW(MetaRegistry)();
  }

  void MetaRegistry::Destroy()
  {
    GF_DELETE(s_registry);
    s_registry = nullptr;
  }

  bool MetaRegistry::Add(uint32_t nameHash, MetaData* meta)
  {
    // emplace leaves an existing entry untouched and reports false, which is what makes the first
    // registration win.
    return m_types.emplace(nameHash, meta).second;
  }

  MetaData* MetaRegistry::Find(uint32_t nameHash) const
  {
    auto found = m_types.find(nameHash);
    return found == m_types.end() ? nullptr : found->second;
  }

  void MetaRegistry::ReleaseRunTimeTypes()
  {
    for (auto entry = m_types.begin(); entry != m_types.end();)
    {
      if (entry->second->GetKind() == KindScriptComponent)
      {
        GF_DELETE(entry->second);
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        entry = m_types.erase(entry);
      }
      else
      {
        ++entry;
      }
    }
  }

  MetaData* GetMetaByName(const HashString& name)
  {
    // Without a registry the lookup ends like an unknown name, with the warning and null.
    MetaData* meta = s_registry ? s_registry->Find(name.GetHash()) : nullptr;
    if (!meta)
      GF_WARNING("Glimmerfen::GetMetaByName", "Type { %s } not found in MetaRegistry",
                 name.GetCString() ? name.GetCString() : "");
    return meta;
  }
}
