#pragma once
// The resource tree: every file below the resource root is found by its bare name, and each
// registered resource type keeps one shared, lazily created instance per file. Changed files
// of loaded resources are reloaded through their factories once they have been quiet for half
// a second of game time.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Core/SuperSystem.h"
#include "Platform/Os.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;
  class ResourceBase;
  class ResourceFactoryBase;
  struct ResourceFolder;

  class ResourceManager : public SuperSystem
  {
  public:
    // The time step of the current frame, in seconds; read at each end of frame.
    using TimeStepSource = std::function<float()>;

    // Scans "Resources/" below the current directory and starts watching it.
    ResourceManager();
    // Scans and watches the given root folder (a path ending in '/').
    explicit ResourceManager(const std::string& rootPath);
    ~ResourceManager() override;

    // Full path of a bare file name; the null HashString (after a report) when the tree has none.
    HashString PathFromName(const HashString& name);

    // Takes ownership of the factory.
    void RegisterResourceFactory(const HashString& type, ResourceFactoryBase* factory);

    // The resource of that type and name, created through the type's factory on first request.
    ResourceBase* GetResource(const HashString& type, const HashString& name);
    // A resource already loaded under that name, of any type; never creates one.
    ResourceBase* GetResource(const HashString& name);
    bool HasResource(const HashString& name);
    // The table slot of the loaded resource of that name, or a slot holding null.
    ResourceBase*& FindResource(const HashString& name);

    void AddResource(const HashString& type, const HashString& name);
    // Registers a resource made elsewhere under the type its own type field names.
    void AddResource(ResourceBase* resource, const HashString& name);

    // The bare names of the files of the first folder of that name, optionally with every file
    // of its subfolders after its own.
    std::vector<HashString> GetFilesInFolder(const HashString& folderName, bool withSubfolders);

    const HashString& GetRootPath() const { return m_rootPath; }

    static void RegisterMeta(MetaData& meta);

    // Replaces the watch (tests drive reloads with a watch of their own); null watches nothing.
    void SetDirectoryWatch(std::unique_ptr<Platform::DirectoryWatch> watch);
    // Replaces where the end of frame takes the frame's time step (the game clock by default).
    void SetTimeStepSource(TimeStepSource source);

  protected:
    void vStartUp(ObjectHandle config) override;
    void vShutDown() override;
    void vStartOfFrame() override;
    // Collects change records of the watched tree.
    void vUpdate(UpdateEvent* event) override;
    // Reloads the resources whose files have been quiet for long enough.
    void vEndOfFrame() override;

  private:
    struct FileEntry
    {
      HashString name;  // the bare name, kept to tell a hash collision from the file itself
      HashString path;
      float reloadTimer;
      bool upToDate;
    };
    using ResourceTable = std::unordered_map<uint32_t, ResourceBase*>;

    void RecursiveDirectorySearch(const std::string& folderPath, ResourceFolder* folder);
    void StartWatch();
    const FileEntry* FindFile(const HashString& name) const;
    ResourceTable* FindTable(const HashString& type);
    ResourceFactoryBase* FindFactory(const HashString& type);
    void Release();

    std::unordered_map<uint32_t, ResourceFactoryBase*> m_factories;
    // In registration order, so that a name present under two types is always found under the same one.
    std::vector<std::pair<uint32_t, ResourceTable>> m_resourceTables;
    std::unordered_map<uint32_t, FileEntry> m_files;
    ResourceFolder* m_root = nullptr;
    HashString m_rootPath;
    std::unique_ptr<Platform::DirectoryWatch> m_watch;
    TimeStepSource m_timeStep;
    ResourceBase* m_nullSlot = nullptr;
    // Names asked for that the tree does not hold, each reported once.
    std::unordered_set<uint32_t> m_reportedMissing;
  };

  // The time step of the frame from the game clock in the Core's data bank; 0 without one.
  float GameClockTimeStep();
}
