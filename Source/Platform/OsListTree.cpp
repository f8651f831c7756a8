/*
 * Lists a directory tree into a flat vector, each folder directly followed by its contents.
 * Folders are read and sorted one at a time, so the order does not depend on what readdir returns.
 * Paths are built relative to the root, which is joined on only for system calls.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Platform/Os.h"

namespace Platform
{
  namespace
  {
    // Works on unsigned values, so bytes above 127 sort after ASCII instead of going negative.
    unsigned char FoldAscii(char c)
    {
      const unsigned char u = static_cast<unsigned char>(c);
      return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
    }

    // ASCII case folded first, bytes to break ties: the order depends neither on the file system
    // nor on the locale.
    bool NameBefore(const DirEntry& a, const DirEntry& b)
    {
      const std::size_t common = std::min(a.name.size(), b.name.size());
      for (std::size_t i = 0; i < common; ++i)
      {
        const unsigned char x = FoldAscii(a.name[i]);
        const unsigned char y = FoldAscii(b.name[i]);
        if (x != y)
          return x < y;
      }
      // Equal so far after folding: the shorter name goes first, and names of equal length, such
      // as "A" and "a", are settled by their bytes.
      if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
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
        // stat follows links, so a link to a folder counts as a directory; the lstat below tells
        // whether the entry itself is a link.
        if (stat(full.c_str(), &info) != 0)
          continue;  // a dangling link, or gone since readdir
        struct stat own;
        const bool link = lstat(full.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        entries.push_back({name, path, S_ISDIR(info.st_mode), link});
      }
      // Closed before recursing, so depth does not add open directory handles.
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

  // Collects into a local vector and appends, so out keeps what it held and is unchanged on
  // failure.
  bool ListTree(const std::string& root, std::vector<DirEntry>& out)
  {
    std::vector<DirEntry> entries;
    if (!ListFolder(root, std::string(), entries))
      return false;
    out.insert(out.end(), entries.begin(), entries.end());
    return true;
  }
}
