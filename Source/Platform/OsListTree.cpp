#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Platform/Os.h"

namespace Platform
{
  namespace
  {
    // Case-insensitive first, bytes to break ties: the order never depends on the file system.
    bool NameBefore(const DirEntry& a, const DirEntry& b)
    {
      const int folded = strcasecmp(a.name.c_str(), b.name.c_str());
      if (folded != 0)
        return folded < 0;
      return a.name < b.name;
    }

    bool ListFolder(const std::string& root, const std::string& below, std::vector<DirEntry>& out)
    {
      const std::string folder = below.empty() ? root : root + "/" + below;
      DIR* dir = opendir(folder.c_str());
      if (!dir)
        return false;
      std::vector<DirEntry> entries;
      while (dirent* entry = readdir(dir))
      {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
          continue;
        const std::string name = entry->d_name;
        const std::string path = below.empty() ? name : below + "/" + name;
        const std::string full = root + "/" + path;
        struct stat info;
        if (stat(full.c_str(), &info) != 0)
          continue;  // a dangling link, or gone since readdir
        struct stat own;
        const bool link = lstat(full.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        entries.push_back({name, path, S_ISDIR(info.st_mode), link});
      }
      closedir(dir);
      std::sort(entries.begin(), entries.end(), NameBefore);
      for (const DirEntry& entry : entries)
      {
        out.push_back(entry);
        // A link to a folder is listed but never followed: it could lead back up the tree.
        if (entry.isDirectory && !entry.isLink)
          ListFolder(root, entry.path, out);
      }
      return true;
    }
  }

  bool ListTree(const std::string& root, std::vector<DirEntry>& out)
  {
    std::vector<DirEntry> entries;
    if (!ListFolder(root, std::string(), entries))
      return false;
    out.insert(out.end(), entries.begin(), entries.end());
    return true;
  }
}
