#pragma once
// One folder of the scanned resource tree: its bare name, its files and subfolders in the
// listing's (sorted) order.
#include <vector>

#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct ResourceFolder
  {
    explicit ResourceFolder(const HashString& folderName) : name(folderName) {}
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // Depth first, each folder before its subfolders: the first folder of that name, or null.
    const ResourceFolder* Find(const HashString& folderName) const;
    // This folder's files, then each subfolder's, depth first.
    void CollectFiles(std::vector<HashString>& out) const;

    std::vector<HashString> files;
    std::vector<ResourceFolder*> subfolders;  // owned; freed through the engine allocator
    HashString name;
  };
}
