/*
 * Indexes the files below one root folder and hands out a shared resource per type and file name.
 * The constructor scans the tree once, filling the folder tree and the file table, and then starts
 * the watch. A factory has to be registered before its type is requested, because registration
 * also creates the type's resource table. A typed request looks in that table first and on a miss
 * goes through the file table to the factory. The tables are keyed by name hash, and shutdown
 * destroys the resources before the factories that made them.
 */
#include "Core/ResourceManager.h"

#include "Core/FileNameFromPath.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceFolder.h"
#include "Platform/Os.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    std::string DefaultRootPath()
    {
      std::string cwd = Platform::GetCurrentDirectory();
      if (!cwd.empty() && cwd.back() != '/')
        cwd += '/';
      return cwd + "Resources/";
    }

    // The scan appends entry paths directly to the root, so the separator must already be there.
    // "Data" becomes "Data/", "Data/" stays as it is, and an empty path becomes "/".
    std::string WithTrailingSlash(std::string path)
    {
      if (path.empty() || path.back() != '/')
        path += '/';
      return path;
    }

    // "ui/icons/a.png" gives "ui/icons", while "a.png" has no slash and gives the empty string,
    // which is the scan's key for the root folder.
    std::string ParentOf(const std::string& relativePath)
    {
      const std::size_t cut = relativePath.find_last_of('/');
      return cut == std::string::npos ? std::string() : relativePath.substr(0, cut);
    }
  }

  ResourceManager::ResourceManager() : ResourceManager(DefaultRootPath()) {}

  ResourceManager::ResourceManager(const std::string& rootPath)
  {
    SetName("ResourceManager");
    m_timeStep = &GameClockTimeStep;
    const std::string root = WithTrailingSlash(rootPath);
    m_rootPath = HashString(root.c_str());
    // A folder search tests the root before its subfolders, so asking for "root" finds this node,
    // and with subfolders included it lists the whole scanned tree.
    m_root = GF_NEW(ResourceFolder)(HashString("root"));
    RecursiveDirectorySearch(root, m_root);
    StartWatch();
  }

  ResourceManager::~ResourceManager() { Release(); }

  void ResourceManager::RecursiveDirectorySearch(const std::string& folderPath, ResourceFolder* folder)
  {
    std::vector<Platform::DirEntry> entries;
    // A failed listing is reported but not fatal: the manager lives on with an empty file table,
    // and each later file lookup misses.
    if (!Platform::ListTree(folderPath, entries))
    {
      GF_ERROR("Glimmerfen::ResourceManager::RecursiveDirectorySearch", "Failed to find any files from path {%s}.",
               folderPath.c_str());
      return;
    }
    // The listing is flat and depth first; folders are found again by their path below the root.
    std::unordered_map<std::string, ResourceFolder*> folders;
    folders.emplace(std::string(), folder);
    for (const Platform::DirEntry& entry : entries)
    {
      // A skipped dot folder never enters the map, so its contents are dropped by the parent test
      // below: for ".cache/a.png" the parent ".cache" is not found.
      if (entry.name.empty() || entry.name[0] == '.')
        continue;
      // Relies on the listing giving a folder before its contents; an entry whose parent is not
      // yet in the map is left out.
      auto parent = folders.find(ParentOf(entry.path));
      if (parent == folders.end())
        continue;  // below a folder that was skipped
      if (entry.isDirectory)
      {
        ResourceFolder* sub = GF_NEW(ResourceFolder)(HashString(entry.name.c_str()));
        parent->second->subfolders.push_back(sub);
        folders.emplace(entry.path, sub);
        continue;
      }
      const HashString name(entry.name.c_str());
      const std::string fullPath = folderPath + entry.path;
      auto existing = m_files.find(name.GetHash());
      // The first file listed under a name keeps the entry. With "a/x.png" listed before
      // "b/x.png", a lookup of "x.png" leads to the path in "a". New entries start up to date, so
      // the end of frame passes over them until a change is recorded.
      if (existing == m_files.end())
        m_files.emplace(name.GetHash(), FileEntry{name, HashString(fullPath.c_str()), 0.0f, true});
      else if (existing->second.name != name)
        GF_WARNING("Glimmerfen::ResourceManager::RecursiveDirectorySearch",
                   "The file names {%s} and {%s} share a hash; {%s} cannot be found by name.",
                   existing->second.name.GetCString(), name.GetCString(), fullPath.c_str());
      // The folder lists the name even when the file table kept another file's entry, so folder
      // listings do not depend on which file came first.
      parent->second->files.push_back(name);
    }
  }

  void ResourceManager::StartWatch()
  {
    // Without a watch the update step returns early: resources still load, but changes on disk go
    // unnoticed.
    m_watch = Platform::CreateDirectoryWatch(m_rootPath.GetCString());
    if (!m_watch)
      GF_ERROR("Glimmerfen::ResourceManager::ResourceManager", "FindFirstChangeNotification failed!");
  }

  void ResourceManager::SetDirectoryWatch(std::unique_ptr<Platform::DirectoryWatch> watch) { m_watch = std::move(watch); }

  // An empty source counts as a step of 0 at the end of frame, so the timers stand still and
  // changed files are not reloaded.
  void ResourceManager::SetTimeStepSource(TimeStepSource source) { m_timeStep = std::move(source); }

  const ResourceManager::FileEntry* ResourceManager::FindFile(const HashString& name) const
  {
    auto found = m_files.find(name.GetHash());
    // Equal hashes do not prove equal names. Comparing the names as well makes a colliding name
    // count as missing instead of returning another file's path.
    if (found == m_files.end() || found->second.name != name)
      return nullptr;
    return &found->second;
  }

  HashString ResourceManager::PathFromName(const HashString& name)
  {
    if (const FileEntry* file = FindFile(name))
      return file->path;
    GF_ERROR("Glimmerfen::ResourceManager::PathFromName", "Could not find file named {%s} in resource directory.",
             name.GetCString() ? name.GetCString() : "");
    return HashString();
  }

  // The pointer leads into the vector of tables, so registering a further type can invalidate it;
  // do not keep it across a registration.
  ResourceManager::ResourceTable* ResourceManager::FindTable(const HashString& type)
  {
    for (auto& [hash, table] : m_resourceTables)
      if (hash == type.GetHash())
        return &table;
    return nullptr;
  }

  ResourceFactoryBase* ResourceManager::FindFactory(const HashString& type)
  {
    auto found = m_factories.find(type.GetHash());
    return found == m_factories.end() ? nullptr : found->second;
  }

  void ResourceManager::RegisterResourceFactory(const HashString& type, ResourceFactoryBase* factory)
  {
    if (!factory)
    {
      GF_ERROR("Glimmerfen::ResourceManager::RegisterResourceFactory", "Trying to register nullptr for {%s}",
               type.GetCString());
      return;
    }
    // The first factory of a type stays in place, as resources it created may already be in use
    // and are destroyed through it.
    if (FindFactory(type))
    {
      GF_ERROR("Glimmerfen::ResourceManager::RegisterResourceFactory",
               "Resource Factory for resource type with name {%s} already exists!", type.GetCString());
      // The manager owns what it is given, so the refused factory is freed rather than leaked.
      GF_DELETE(factory);
      return;
    }
    // Factory and table are set up together, so the missing-table test in GetResource also tells
    // that a type has no factory.
    m_factories.emplace(type.GetHash(), factory);
    if (!FindTable(type))
      m_resourceTables.emplace_back(type.GetHash(), ResourceTable());
  }

  ResourceBase* ResourceManager::GetResource(const HashString& type, const HashString& name)
  {
    ResourceTable* table = FindTable(type);
    if (!table)
    {
      GF_ERROR("Glimmerfen::ResourceManager::GetResource",
               "Resource type {%s} does not have a factory yet, so it cannot exist.", type.GetCString());
      return nullptr;
    }
    auto found = table->find(name.GetHash());
    if (found != table->end())
      return found->second;
    // AddResource returns nothing and reports its own failures, so the table is searched again.
    // The result is null if creation failed or if the new resource names a different type and was
    // filed there.
    AddResource(type, name);
    found = table->find(name.GetHash());
    return found == table->end() ? nullptr : found->second;
  }

  void ResourceManager::AddResource(const HashString& type, const HashString& name)
  {
    ResourceFactoryBase* factory = FindFactory(type);
    if (!factory)
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Factory for resource type {%s} does not exist, so resource with name {%s} cannot be created.",
               type.GetCString(), name.GetCString());
      return;
    }
    const FileEntry* file = FindFile(name);
    if (!file)
    {
      // Components ask for their files every frame; files made after the scan are never found,
      // so a name is reported once rather than in every frame of the run.
      if (!m_reportedMissing.insert(name.GetHash()).second)
        return;
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "For the resource manager to track a file, it must exist in the resources folder. This is not the "
               "case for resource {%s}.",
               name.GetCString());
      return;
    }
    ResourceBase* resource = factory->Create(file->path);
    if (!resource)
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Factory returned a null resource pointer for path {%s}. The resource manager requires at least the "
               "base type be allocated for data storage.",
               file->path.GetCString());
      return;
    }
    // Name and path are set before filing, so a resource found in a table already carries both.
    resource->SetName(name);
    resource->SetPath(file->path);
    // The resource's own type picks the table, not the requested one, because the reload and the
    // release later look up the factory by that same type.
    ResourceTable* table = FindTable(resource->GetType());
    if (!table)
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Resource type {%s} does not have a factory yet, so it cannot be added.",
               resource->GetType().GetCString());
      // The resource is in no table yet, so the release would not reach it; the factory that made
      // it has to destroy it here.
      factory->Destroy(resource);
      return;
    }
    // A direct call does not look for a loaded resource first, so asking twice for one name
    // creates a second instance, which is destroyed while the first stays.
    if (table->count(name.GetHash()))
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Resource of type {%s} with name {%s} already exists. What gives?", resource->GetType().GetCString(),
               name.GetCString());
      factory->Destroy(resource);
      return;
    }
    table->emplace(name.GetHash(), resource);
  }

  // A name without a file is reported, yet the resource is still filed, only without a path set
  // here. Once filed, it is destroyed by its type's factory at release.
  void ResourceManager::AddResource(ResourceBase* resource, const HashString& name)
  {
    if (!resource)
      return;
    resource->SetName(name);
    if (const FileEntry* file = FindFile(name))
      resource->SetPath(file->path);
    else
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "For the resource manager to track a file, it must exist in the resourecs folder. This is not the "
               "case for resource {%s}.",
               name.GetCString());
    ResourceTable* table = FindTable(resource->GetType());
    if (!table)
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Resource type {%s} does not have a factory yet, so it cannot be added.",
               resource->GetType().GetCString());
      // A refused resource is not destroyed, here or for a taken name below; it remains with the
      // caller.
      return;
    }
    if (table->count(name.GetHash()))
    {
      GF_ERROR("Glimmerfen::ResourceManager::AddResource",
               "Resource of type {%s} with name {%s} already exists. What gives?", resource->GetType().GetCString(),
               name.GetCString());
      return;
    }
    table->emplace(name.GetHash(), resource);
  }

  ResourceBase* ResourceManager::GetResource(const HashString& name)
  {
    if (!name.HasText())
      GF_ERROR("Glimmerfen::ResourceManager::GetResource", "Resource Manager can't look up a name that isn't valid.");
    // If two types hold the name, the type registered first answers.
    if (ResourceBase* resource = FindResource(name))
      return resource;
    GF_ERROR("Glimmerfen::ResourceManager::GetResource",
             "Cannot create resource {%s} without knowing its type and it doesn't exist yet.",
             name.GetCString() ? name.GetCString() : "");
    return nullptr;
  }

  bool ResourceManager::HasResource(const HashString& name) { return FindResource(name) != nullptr; }

  // Returns a reference so that the reload at the end of a frame can swap the pointer inside its
  // table; later lookups then get the new instance.
  ResourceBase*& ResourceManager::FindResource(const HashString& name)
  {
    for (auto& [hash, table] : m_resourceTables)
    {
      auto found = table.find(name.GetHash());
      if (found != table.end())
        return found->second;
    }
    m_nullSlot = nullptr;  // a caller may have written through the shared slot
    return m_nullSlot;
  }

  std::vector<HashString> ResourceManager::GetFilesInFolder(const HashString& folderName, bool withSubfolders)
  {
    // After a release there is no tree, and every folder name is reported as not found.
    const ResourceFolder* folder = m_root ? m_root->Find(folderName) : nullptr;
    if (!folder)
    {
      GF_ERROR("Glimmerfen::ResourceManager::GetFilesInFolder", "Cannot find directory {%s} in resource directories.",
               folderName.GetCString() ? folderName.GetCString() : "");
      return {};
    }
    if (!withSubfolders)
      return folder->files;
    std::vector<HashString> files;
    folder->CollectFiles(files);
    return files;
  }

  void ResourceManager::vStartUp(ObjectHandle) {}

  void ResourceManager::vStartOfFrame() {}

  void ResourceManager::vShutDown() { Release(); }

  // Runs from both the shutdown and the destructor, so it must bear repetition: the root is set to
  // null and the containers are emptied, which leaves a second call nothing to free. The file
  // table is kept, so names still resolve to paths afterwards.
  void ResourceManager::Release()
  {
    if (m_root)
    {
      GF_DELETE(m_root);
      m_root = nullptr;
    }
    // Resources go first, since each is destroyed by the factory of its type; deleting the
    // factories earlier would leave nothing to destroy them with.
    for (auto& [typeHash, table] : m_resourceTables)
    {
      for (auto& [nameHash, resource] : table)
      {
        if (!resource)
          continue;
        auto factory = m_factories.find(resource->GetType().GetHash());
        if (factory != m_factories.end())
          factory->second->Destroy(resource);
      }
    }
    m_resourceTables.clear();
    for (auto& [hash, factory] : m_factories)
      GF_DELETE(factory);
    m_factories.clear();
    m_watch.reset();
  }
}
