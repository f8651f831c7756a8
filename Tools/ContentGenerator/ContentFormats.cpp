/*
 * Turns models, skeletons and animations into the bytes of their file formats. ByteWriter appends
 * to one growing buffer and returns itself, so fields chain in file order, and the format
 * functions are built on it, apart from the text model, which is a plain string. Counts are taken
 * from the vectors passed in, while tags, versions and layouts are written as given, without
 * checks. Nothing reaches the disk until a caller passes the result to SaveFile.
 */
#include "ContentFormats.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Content
{
  ByteWriter& ByteWriter::U8(uint8_t value)
  {
    m_bytes.push_back(value);
    return *this;
  }

  ByteWriter& ByteWriter::U32(uint32_t value)
  {
    // Shifting makes the order independent of the host: 0x6D657368 is written as 68 73 65 6D.
    for (int shift = 0; shift < 32; shift += 8)
      m_bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }

  ByteWriter& ByteWriter::I32(int32_t value)
  {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
  }

  ByteWriter& ByteWriter::F32(float value)
  {
    uint32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000, written as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    return U32(bits);
  }

  ByteWriter& ByteWriter::F32s(const float* values, size_t count)
  {
    for (size_t i = 0; i < count; ++i)
      F32(values[i]);
    return *this;
  }

  ByteWriter& ByteWriter::Str8(const std::string& text)
  {
    // The length has to fit its one byte and match what follows: a name of 300 characters writes
    // 255 and then its first 255 characters.
    const size_t length = text.size() > 255 ? 255 : text.size();
    U8(static_cast<uint8_t>(length));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return *this;
  }

  ByteWriter& ByteWriter::Bytes(const std::vector<uint8_t>& bytes)
  {
    // Adds no length of its own, so a caller whose reader needs one writes it first.
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }

  std::vector<uint8_t> ByteWriter::Truncated(size_t size) const
  {
    return std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, m_bytes.size())));
  }

  bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes)
  {
    std::error_code error;
    const std::filesystem::path target(path);
    // An error here is not returned by itself; without the folder the file cannot open, and the
    // stream state then makes the result false.
    if (target.has_parent_path())
      std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
  }

  bool SaveFile(const std::string& path, const std::string& text)
  {
    // Goes through the binary overload, so a "\n" stays one byte on Windows too.
    return SaveFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // The offsets leave no gaps: the last vector starts at 44 and ends at 56, the vertex size.
  MeshLayout StaticLayout() { return {56, {0, 12, 24, kAbsent, kAbsent, 32, 44}, {12, 12, 8, 0, 0, 12, 12}}; }

  MeshLayout SkinnedLayout() { return {52, {0, 12, 24, 32, 48, kAbsent, kAbsent}, {12, 12, 8, 16, 4, 0, 0}}; }

  ByteWriter MeshFile(uint32_t version, const MeshLayout& layout, const std::vector<uint32_t>& indices,
                      const std::vector<ModelVertex>& vertices, uint32_t tag)
  {
    // The header's length follows from this: 20 + 2 * 20 = 60 bytes for version 0, 20 + 2 * 28 =
    // 76 for the others.
    const int attributes = version == 0 ? 5 : 7;
    ByteWriter out;
    out.U32(tag).U32(version);
    out.U32(static_cast<uint32_t>(indices.size())).U32(static_cast<uint32_t>(vertices.size())).U32(layout.vertexSize);
    // All offsets come first and then all sizes, not pairs; an absent attribute is still listed,
    // with kAbsent as its offset.
    for (int a = 0; a < attributes; ++a)
      out.U32(layout.offset[a]);
    for (int a = 0; a < attributes; ++a)
      out.U32(layout.size[a]);
    for (uint32_t index : indices)
      out.U32(index);
    for (const ModelVertex& v : vertices)
    {
      // The index here has to follow the attribute order of MeshLayout, since the same number
      // picks the offset and the size below.
      ByteWriter fields[7];
      fields[0].F32s(v.position, 3);
      fields[1].F32s(v.normal, 3);
      fields[2].F32s(v.uv, 2);
      fields[3].F32s(v.weights, 4);
      for (uint8_t bone : v.bones)
        fields[4].U8(bone);
      fields[5].F32s(v.extra1, 3);
      fields[6].F32s(v.extra2, 3);
      // Starts as zeros, so bytes that no attribute covers are written as 0.
      std::vector<uint8_t> record(layout.vertexSize, 0);
      for (int a = 0; a < attributes; ++a)
      {
        if (layout.offset[a] == kAbsent)
          continue;
        const std::vector<uint8_t>& bytes = fields[a].Data();
        // Stops at the end of the field, of its declared size or of the record, whichever comes
        // first, so a deliberately broken layout still yields records of vertexSize bytes. With
        // offset 48 and size 12 in a 52-byte record, 4 bytes are copied.
        for (size_t i = 0; i < bytes.size() && i < layout.size[a] && layout.offset[a] + i < record.size(); ++i)
          record[layout.offset[a] + i] = bytes[i];
      }
      out.Bytes(record);
    }
    return out;
  }

  std::string TextModel(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices)
  {
    std::string text = "Vertices " + std::to_string(vertices.size()) + "\nTriangles " + std::to_string(indices.size() / 3) +
                       "\nVertex data follows here\n";
    char line[256];
    for (const ModelVertex& v : vertices)
    {
      // Nine significant digits are enough to read back the same float.
      std::snprintf(line, sizeof(line), "%.9g %.9g %.9g  %.9g %.9g %.9g  %.9g %.9g\n", v.position[0], v.position[1],
                    v.position[2], v.normal[0], v.normal[1], v.normal[2], v.uv[0], v.uv[1]);
      text += line;
    }
    text += "Index data follows\n";
    // Leftover indices are dropped, in step with the count above: 7 indices give 2 triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
      text += std::to_string(indices[i]) + " " + std::to_string(indices[i + 1]) + " " + std::to_string(indices[i + 2]) + "\n";
    return text;
  }

  std::vector<uint8_t> MeshChunkData(bool skinned, const std::vector<uint32_t>& indices,
                                     const std::vector<ModelVertex>& vertices)
  {
    ByteWriter out;
    // The flag is all that tells a reader the record size, as no layout is stored: 32 bytes for
    // static vertices, 52 for skinned ones.
    out.U32(skinned ? 1 : 0).U32(static_cast<uint32_t>(indices.size()));
    for (uint32_t index : indices)
      out.U32(index);
    out.U32(static_cast<uint32_t>(vertices.size()));
    for (const ModelVertex& v : vertices)
    {
      out.F32s(v.position, 3).F32s(v.normal, 3).F32s(v.uv, 2);
      if (skinned)
      {
        out.F32s(v.weights, 4);
        for (uint8_t bone : v.bones)
          out.U8(bone);
      }
    }
    return out.Data();
  }

  ByteWriter ChunkFile(const std::vector<Chunk>& chunks, uint32_t tag)
  {
    // The total stands before the chunks, so it is summed first. Each chunk adds 8 bytes for its
    // tag and size: data of 10 and 20 bytes gives 18 + 28 = 46. The file's own 8-byte header is
    // not counted.
    size_t size = 0;
    for (const Chunk& chunk : chunks)
      size += 8 + chunk.data.size();
    ByteWriter out;
    out.U32(tag).U32(static_cast<uint32_t>(size));
    for (const Chunk& chunk : chunks)
      out.U32(chunk.tag).U32(static_cast<uint32_t>(chunk.data.size())).Bytes(chunk.data);
    return out;
  }

  ByteWriter SkeletonFile(const std::vector<BoneRecord>& bones, uint32_t tag, uint32_t version)
  {
    ByteWriter out;
    out.U32(tag).U32(version).U32(static_cast<uint32_t>(bones.size()));
    // Records vary in length with the name: 61 bytes plus its characters.
    for (const BoneRecord& bone : bones)
      out.Str8(bone.name)
        .I32(bone.parent)
        .F32s(bone.bindPosition, 3)
        .F32s(bone.bindRotation, 4)
        .F32s(bone.inverseBindPosition, 3)
        .F32s(bone.inverseBindRotation, 4);
    return out;
  }

  ByteWriter AnimationFile(const std::vector<AnimationRecord>& animations, uint32_t tag, uint32_t version)
  {
    ByteWriter out;
    out.U32(tag).U32(version).U32(static_cast<uint32_t>(animations.size()));
    for (const AnimationRecord& animation : animations)
    {
      out.Str8(animation.name).F32(animation.duration).U32(static_cast<uint32_t>(animation.tracks.size()));
      for (const auto& track : animation.tracks)
      {
        // No bone number is written with a track, so its position in the list is what ties it to a
        // bone.
        out.U32(static_cast<uint32_t>(track.size()));
        for (const KeyRecord& key : track)
          out.F32(key.time).F32s(key.position, 3).F32s(key.rotation, 4);
      }
    }
    return out;
  }
}
