#pragma once
// Writers of the engine's binary model, skeleton and animation formats, little-endian and field
// by field. The content generator writes the game's files with them, and tests build their
// fixtures (including deliberately broken ones) with the same code.
#include <cstdint>
#include <string>
#include <vector>

namespace Content
{
  class ByteWriter
  {
  public:
    ByteWriter& U8(uint8_t value);
    ByteWriter& U32(uint32_t value);
    ByteWriter& I32(int32_t value);
    ByteWriter& F32(float value);
    ByteWriter& F32s(const float* values, size_t count);
    // One length byte, then the characters (at most 255).
    ByteWriter& Str8(const std::string& text);
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Data() const { return m_bytes; }
    // The first `size` bytes only.
    std::vector<uint8_t> Truncated(size_t size) const;

  private:
    std::vector<uint8_t> m_bytes;
  };

  // Writes the bytes to the file, creating its folder; false when that fails.
  bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
  bool SaveFile(const std::string& path, const std::string& text);

  struct ModelVertex
  {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float uv[2] = {0, 0};
    float weights[4] = {0, 0, 0, 0};
    uint8_t bones[4] = {0, 0, 0, 0};
    float extra1[3] = {0, 0, 0};
    float extra2[3] = {0, 0, 0};
  };

  // The ".mesh" descriptor: where each attribute sits in a file vertex and its size.
  // Attributes in order: position, normal, uv, weights, blend indices, extra1, extra2.
  constexpr uint32_t kAbsent = 0xFFFFFFFFu;
  struct MeshLayout
  {
    uint32_t vertexSize;
    uint32_t offset[7];
    uint32_t size[7];
  };
  // Static version 1: 56-byte vertices with both extra vectors.
  MeshLayout StaticLayout();
  // Skinned: 52-byte vertices with four weights and four one-byte bone numbers.
  MeshLayout SkinnedLayout();

  // A ".mesh" file; version 0 writes the first five attributes of the layout only.
  ByteWriter MeshFile(uint32_t version, const MeshLayout& layout, const std::vector<uint32_t>& indices,
                      const std::vector<ModelVertex>& vertices, uint32_t tag = 0x6D657368);
  // A ".txt" model: position, normal and uv of each vertex, then the triangles.
  std::string TextModel(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices);

  // ".bin" chunk files.
  struct Chunk
  {
    uint32_t tag;
    std::vector<uint8_t> data;
  };
  // The data of a mesh chunk; skinned records carry weights and bone numbers after the first 32 bytes.
  std::vector<uint8_t> MeshChunkData(bool skinned, const std::vector<uint32_t>& indices,
                                     const std::vector<ModelVertex>& vertices);
  ByteWriter ChunkFile(const std::vector<Chunk>& chunks, uint32_t tag = 0x64706D32);

  struct BoneRecord
  {
    std::string name;
    int32_t parent = -1;
    float bindPosition[3] = {0, 0, 0};
    float bindRotation[4] = {0, 0, 0, 1};
    float inverseBindPosition[3] = {0, 0, 0};
    float inverseBindRotation[4] = {0, 0, 0, 1};
  };
  ByteWriter SkeletonFile(const std::vector<BoneRecord>& bones, uint32_t tag = 0x736B656C, uint32_t version = 0);

  struct KeyRecord
  {
    float time = 0;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
  };
  struct AnimationRecord
  {
    std::string name;
    float duration = 0;
    std::vector<std::vector<KeyRecord>> tracks;
  };
  ByteWriter AnimationFile(const std::vector<AnimationRecord>& animations, uint32_t tag = 0x616E696D,
                           uint32_t version = 0);
}
