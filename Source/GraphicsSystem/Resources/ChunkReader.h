#pragma once
// A binary file read whole and taken apart field by field, little-endian. Every read checks that
// its bytes are there first, so a truncated or corrupt file makes the read fail (and the reader
// stop) instead of reading past the end; counts are checked against the bytes left before
// anything is allocated for them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Glimmerfen
{
  class ChunkReader
  {
  public:
    // Reads the whole file; reports "Failed to open file!" when it cannot.
    bool Open(const char* path);
    // The same without the report, for readers that word their own.
    bool TryOpen(const char* path);
    // Reads from bytes the caller keeps alive (fuzzing and tests).
    void OpenBytes(const uint8_t* data, size_t size);

    bool ReadU8(uint8_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadF32(float& value);
    bool ReadF32s(float* values, size_t count);
    bool ReadBytes(void* out, size_t count);
    bool Skip(uint64_t count);

    // Whether count records of at least recordSize bytes each could still follow.
    bool CanHold(uint64_t count, uint64_t recordSize) const;
    size_t Remaining() const { return m_size - m_position; }
    size_t Size() const { return m_size; }

  private:
    std::vector<uint8_t> m_owned;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
  };
}
