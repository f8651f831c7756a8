/*
 * Walks and frees the folder tree by recursion: deleting a folder deletes its subfolders first, so
 * deleting the root is enough to free the whole tree.
 */
#include "Core/ResourceFolder.h"

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  ResourceFolder::~ResourceFolder()
  {
    for (ResourceFolder* folder : subfolders)
      GF_DELETE(folder);
  }

  const ResourceFolder* ResourceFolder::Find(const HashString& folderName) const
  {
    if (name == folderName)
      return this;
    for (const ResourceFolder* folder : subfolders)
      if (const ResourceFolder* found = folder->Find(folderName))
        return found;
    return nullptr;
  }

  void ResourceFolder::CollectFiles(std::vector<HashString>& out) const
  {
    // Appends, so names the caller already has in the list stay.
    out.insert(out.end(), files.begin(), files.end());
    for (const ResourceFolder* folder : subfolders)
      folder->CollectFiles(out);
  }
}
