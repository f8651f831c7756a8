/*
 * Reports changed files in a directory tree through one non-blocking inotify descriptor. inotify
 * does not watch recursively, so each folder gets its own watch, and a map from watch descriptor
 * to relative folder turns an event's bare name back into a path. Poll drains the queue, and new
 * folders found on the way are added to the watch during the same call.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "Platform/Os.h"

namespace Platform
{
  namespace
  {
    // Editors save by writing a new file and renaming it over the old one, so a rename into
    // place counts as a change just like a write.
    constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO;
    // IN_ONLYDIR makes the call fail for anything but a folder, and IN_DONT_FOLLOW keeps a link
    // from being followed.
    constexpr uint32_t kFolderEvents = kFileEvents | IN_DONT_FOLLOW | IN_ONLYDIR;

    class InotifyWatch final : public DirectoryWatch
    {
    public:
      // Takes ownership of fd, which the destructor closes; copying is disabled because two owners
      // would close it twice.
      InotifyWatch(int fd, std::string root) : m_fd(fd), m_root(std::move(root)) {}
      ~InotifyWatch() override { close(m_fd); }
      InotifyWatch(const InotifyWatch&) = delete;
      InotifyWatch& operator=(const InotifyWatch&) = delete;

      bool AddFolder(const std::string& below)
      {
        const std::string folder = below.empty() ? m_root : m_root + "/" + below;
        const int wd = inotify_add_watch(m_fd, folder.c_str(), kFolderEvents);
        if (wd < 0)
          return false;
        // inotify returns the same descriptor for a folder already watched, so adding it again
        // just rewrites its entry.
        m_folders[wd] = below;
        return true;
      }

      std::vector<std::string> Poll() override
      {
        std::vector<std::string> changed;
        // The events are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[16384];
        for (;;)
        {
          const ssize_t got = read(m_fd, buffer, sizeof(buffer));
          if (got <= 0)
          {
            if (got < 0 && errno == EINTR)
              continue;
            break;  // EAGAIN: nothing more queued
          }
          for (ssize_t at = 0; at < got;)
          {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: len counts the name and its padding after the fixed part.
            // The step is taken from the event before it is handled.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            Handle(*event, changed);
          }
        }
        return changed;
      }

    private:
      void Handle(const inotify_event& event, std::vector<std::string>& changed)
      {
        if (event.mask & IN_Q_OVERFLOW)
        {
          // Changes were lost: every file may have changed.
          std::vector<DirEntry> entries;
          if (ListTree(m_root, entries))
            for (const DirEntry& entry : entries)
              if (!entry.isDirectory)
                Note(entry.path, changed);
          return;
        }
        // The kernel sends this once a watch is gone, for instance after its folder was deleted,
        // so the entry is dropped.
        if (event.mask & IN_IGNORED)
        {
          m_folders.erase(event.wd);
          return;
        }
        const auto folder = m_folders.find(event.wd);
        // An event without a name concerns the watched folder itself, not a file in it.
        if (folder == m_folders.end() || event.len == 0)
          return;
        const std::string path = folder->second.empty() ? std::string(event.name) : folder->second + "/" + event.name;
        if (event.mask & IN_ISDIR)
        {
          // A folder created or moved into the tree: watch it, and what it already holds is new.
          if (event.mask & (IN_CREATE | IN_MOVED_TO))
            AddSubtree(path, changed);
          return;
        }
        Note(path, changed);
      }

      void AddSubtree(const std::string& below, std::vector<std::string>& changed)
      {
        // The watch is placed before the listing, so a file created directly in this folder in
        // between is still caught by an event. If both see it, Note keeps one copy within this
        // poll.
        if (!AddFolder(below))
          return;
        std::vector<DirEntry> entries;
        if (!ListTree(m_root + "/" + below, entries))
          return;
        for (const DirEntry& entry : entries)
        {
          // ListTree ran from the new folder, so its paths need that prefix to be relative to the
          // watched root: "a" and "b/c.txt" give "a/b/c.txt".
          const std::string path = below + "/" + entry.path;
          if (!entry.isDirectory)
            Note(path, changed);
          else if (!entry.isLink)
            AddFolder(path);
        }
      }

      static void Note(const std::string& path, std::vector<std::string>& changed)
      {
        // One save can raise several events, such as create, modify and close; the path is
        // reported once per poll, in order of first appearance.
        if (std::find(changed.begin(), changed.end(), path) == changed.end())
          changed.push_back(path);
      }

      int m_fd;
      std::string m_root;
      std::unordered_map<int, std::string> m_folders;  // watch descriptor -> folder below the root
    };
  }

  std::unique_ptr<DirectoryWatch> CreateDirectoryWatch(const std::string& root)
  {
    std::vector<DirEntry> entries;
    if (!ListTree(root, entries))
      return nullptr;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
      return nullptr;
    // From here the object owns fd, so the early return below closes it too.
    auto watch = std::make_unique<InotifyWatch>(fd, root);
    if (!watch->AddFolder(std::string()))
      return nullptr;
    for (const DirEntry& entry : entries)
      if (entry.isDirectory && !entry.isLink)
        watch->AddFolder(entry.path);
    return watch;
  }
}
