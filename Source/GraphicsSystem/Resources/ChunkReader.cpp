#include "GraphicsSystem/Resources/ChunkReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  bool ChunkReader::Open(const char* path)
  {
    if (TryOpen(path))
      return true;
    GF_ERROR("Glimmerfen::ChunkReader::Open", "Failed to open file!");
    return false;
  }

  bool ChunkReader::TryOpen(const char* path)
  {
    std::ifstream file(path ? path : "", std::ios::binary);
    if (!file)
      return false;
    m_owned.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    m_data = m_owned.data();
    m_size = m_owned.size();
    m_position = 0;
    return true;
  }

  void ChunkReader::OpenBytes(const uint8_t* data, size_t size)
  {
    m_owned.clear();
    m_data = data;
    m_size = data ? size : 0;
    m_position = 0;
  }

  bool ChunkReader::ReadBytes(void* out, size_t count)
  {
    if (count > Remaining())
      return false;
    if (count)
      std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
  }

  bool ChunkReader::ReadU8(uint8_t& value) { return ReadBytes(&value, 1); }

  bool ChunkReader::ReadU32(uint32_t& value)
  {
    uint8_t b[4];
    if (!ReadBytes(b, 4))
      return false;
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
    return true;
  }

  bool ChunkReader::ReadI32(int32_t& value)
  {
    uint32_t bits;
    if (!ReadU32(bits))
      return false;
    std::memcpy(&value, &bits, 4);
    return true;
  }

  bool ChunkReader::ReadF32(float& value)
  {
    uint32_t bits;
    if (!ReadU32(bits))
      return false;
    std::memcpy(&value, &bits, 4);
    return true;
  }

  bool ChunkReader::ReadF32s(float* values, size_t count)
  {
    if (!CanHold(count, 4))
      return false;
    for (size_t i = 0; i < count; ++i)
      ReadF32(values[i]);
    return true;
  }

  bool ChunkReader::Skip(uint64_t count)
  {
    if (count > Remaining())
      return false;
    m_position += static_cast<size_t>(count);
    return true;
  }

  bool ChunkReader::CanHold(uint64_t count, uint64_t recordSize) const
  {
    if (recordSize == 0)
      return true;
    return count <= Remaining() / recordSize;
  }
}
