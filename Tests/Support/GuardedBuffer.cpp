/*
 * Maps two adjacent pages and closes the second, so reading past bytes placed against the boundary
 * faults. A failed setup leaves no mapping behind, which Ready() shows.
 */
#include "Support/GuardedBuffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace GfTest
{
  GuardedBuffer::GuardedBuffer()
  {
    m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* block = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      return;
    m_block = static_cast<char*>(block);
    if (mprotect(m_block + m_page, m_page, PROT_NONE) != 0)
    {
      munmap(m_block, 2 * m_page);
      m_block = nullptr;
    }
  }

  GuardedBuffer::~GuardedBuffer()
  {
    if (m_block)
      munmap(m_block, 2 * m_page);
  }

  const char* GuardedBuffer::Place(const std::string& bytes)
  {
    // Needs Ready() and at most one page of bytes: with 4096-byte pages, 10 bytes start at offset
    // 4086.
    char* start = m_block + m_page - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
    return start;
  }

  bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }
}
