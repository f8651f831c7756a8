#pragma once
// Two pages with the second made inaccessible: bytes placed at the end of the first are followed
// by nothing readable, so code that reads one byte too far faults, even when that code (a library
// such as the XML parser) is not built with the sanitizers.
#include <cstddef>
#include <string>

namespace GfTest
{
  class GuardedBuffer
  {
  public:
    GuardedBuffer();
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    bool Ready() const { return m_block != nullptr; }
    // The bytes laid out to end at the guard page.
    const char* Place(const std::string& bytes);

  private:
    std::size_t m_page = 0;
    char* m_block = nullptr;
  };

  // Makes a named pipe at the path; false when the system refuses.
  bool MakeFifo(const std::string& path);
}
