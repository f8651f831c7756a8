#pragma once
// HashString: an interned, immutable string carrying its 32-bit hash. Copying is a pointer copy.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Glimmerfen
{
  namespace Utils
  {
    // MurmurHash3 x86 32-bit, seed 0, over the text's bytes up to its NUL.
    uint32_t StringHash(const char* text);
    uint32_t StringHash(const void* data, std::size_t length, uint32_t seed = 0);
  }

  class HashString
  {
  public:
    struct Record
    {
      int32_t length;
      uint32_t hash;
      char text[1];  // length characters and the NUL
    };

    HashString() = default;
    HashString(const char* text);  // NOLINT: texts convert implicitly, as every table takes names

    const char* GetCString() const { return m_record ? m_record->text : nullptr; }
    uint32_t GetHash() const { return m_record ? m_record->hash : 0u; }
    int GetLength() const { return m_record ? m_record->length : 0; }
    bool HasText() const { return m_record && m_record->length != 0; }

    // Compares texts; the null HashString and the empty text compare equal.
    bool operator==(const HashString& other) const
    {
      if (m_record == other.m_record)
        return true;
      // Equal texts always have equal hashes, so differing hashes settle it without the texts.
      if (m_record && other.m_record && m_record->hash != other.m_record->hash)
        return false;
      return TextsEqual(other);
    }
    bool operator!=(const HashString& other) const { return !(*this == other); }

    // A name the engine makes up for one object (the Factory's "%s%d" names). Interned like any
    // text, but its record may be freed again once that object is gone, unless something asked
    // for the same text in the meantime: any construction from that text makes the record
    // permanent, as every other record is. A text that is already interned gets that record,
    // which stays.
    static HashString MakeReleasable(const char* text);
    // Frees the record of a name made by MakeReleasable that no construction has claimed, and
    // returns true; does nothing for any other name. The caller holds the last copy.
    static bool ReleaseIfUnclaimed(HashString name);

  private:
    bool TextsEqual(const HashString& other) const;

    const Record* m_record = nullptr;
  };

  // Frees every record; runs at shut-down after the interpreter is finalised.
  void ReleaseHashStrings();
  // Number of interned records (for tests and diagnostics).
  std::size_t InternedStringCount();
}

template <>
struct std::hash<Glimmerfen::HashString>
{
  std::size_t operator()(const Glimmerfen::HashString& s) const noexcept { return s.GetHash(); }
};
