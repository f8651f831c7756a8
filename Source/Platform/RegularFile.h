#pragma once
// Reading a whole file that designers may point anywhere. Only a regular file of bounded size is
// read: a FIFO blocks its reader forever, a device such as /dev/zero never ends, and a directory
// has no bytes to give.
#include <cstddef>
#include <string>

namespace Platform
{
  enum class FileRead
  {
    Read,
    Missing,      // nothing at the path, or it cannot be opened
    NotRegular,   // a directory, FIFO, socket or device
    TooLarge,     // more than the limit, also when it grows past it while being read
    Failed,       // a read error
  };

  // The file's bytes in `bytes` when the result is Read; `bytes` is emptied otherwise.
  FileRead ReadRegularFile(const char* path, std::size_t maxBytes, std::string& bytes);

  // A short English description of a result that is not Read, for reports.
  const char* DescribeFileRead(FileRead result);
}
