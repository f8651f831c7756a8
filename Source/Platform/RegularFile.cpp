/*
 * Reads a whole regular file into a string, up to a limit. The file is opened once, and its kind
 * and size are checked on that descriptor before any memory is set aside. The bytes gather in a
 * local string that reaches the caller only when the end of the file was read without error.
 */
#include "Platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Platform
{
  namespace
  {
    // Owns an open descriptor, so that each return of ReadRegularFile closes it. Copying is ruled
    // out because two owners would close the same number twice.
    class Descriptor
    {
    public:
      explicit Descriptor(int fd) : m_fd(fd) {}
      ~Descriptor()
      {
        if (m_fd >= 0)
          ::close(m_fd);
      }
      Descriptor(const Descriptor&) = delete;
      Descriptor& operator=(const Descriptor&) = delete;
      int Get() const { return m_fd; }

    private:
      int m_fd;
    };
  }

  FileRead ReadRegularFile(const char* path, std::size_t maxBytes, std::string& bytes)
  {
    bytes.clear();
    if (!path || !*path)
      return FileRead::Missing;
    // Non-blocking, so that opening a FIFO without a writer returns at once; the kind is then
    // checked on the opened file itself, which a rename cannot swap afterwards.
    const Descriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
      return FileRead::Missing;
    struct stat status{};
    if (::fstat(file.Get(), &status) != 0)
      return FileRead::Failed;
    if (!S_ISREG(status.st_mode))
      return FileRead::NotRegular;
    // The sign is tested first, as a negative size would turn into a huge number in the cast.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
      return FileRead::TooLarge;

    std::string read(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    char probe = 0;
    for (;;)
    {
      // One byte past the expected end is asked for, to see a file that grew past the limit.
      char* into = filled < read.size() ? read.data() + filled : &probe;
      const std::size_t want = filled < read.size() ? read.size() - filled : 1;
      const ssize_t got = ::read(file.Get(), into, want);
      if (got < 0)
      {
        // A signal interrupted the read before any byte came; it is simply repeated.
        if (errno == EINTR)
          continue;
        return FileRead::Failed;
      }
      if (got == 0)
        break;
      if (into == &probe)
      {
        // With a limit of 10, a file that grew from 8 to 9 bytes gains the extra byte here, while
        // an eleventh byte ends in TooLarge.
        if (read.size() >= maxBytes)
          return FileRead::TooLarge;
        read.push_back(probe);
      }
      filled += static_cast<std::size_t>(got);
    }
    // Cuts off the zero fill when the file shrank after its size was taken.
    read.resize(filled);
    bytes = std::move(read);
    return FileRead::Read;
  }

  const char* DescribeFileRead(FileRead result)
  {
    switch (result)
    {
      case FileRead::Read:
        return "read";
      case FileRead::Missing:
        return "it cannot be opened";
      case FileRead::NotRegular:
        return "it is not a regular file";
      case FileRead::TooLarge:
        return "it is larger than the limit";
      case FileRead::Failed:
        return "reading it failed";
    }
    return "reading it failed";
  }
}
