#include "Utilities/HashString.h"

#include <cstring>
#include <unordered_map>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    using InternTable = std::unordered_map<uint32_t, HashString::Record*>;

    // Never destroyed, so a name interned from a static destructor still finds a table.
    InternTable& Table()
    {
      static InternTable* table = new InternTable();
      return *table;
    }

    // Length, hash, the characters and the NUL fit in length + 16 characters.
    constexpr std::size_t kRecordExtra = 16;
    static_assert(offsetof(HashString::Record, text) + 1 <= kRecordExtra);
  }

  HashString::HashString(const char* text)
  {
    if (!text)
      return;
    const std::size_t length = std::strlen(text);
    const uint32_t hash = Utils::StringHash(text, length, 0);

    InternTable& table = Table();
    const auto found = table.find(hash);
    if (found != table.end())
    {
      m_record = found->second;
      // Every table keys on the hash alone, so a second text with the same hash would be taken
      // for the first one everywhere; say so instead of letting it pass silently.
      if (static_cast<std::size_t>(m_record->length) != length || std::memcmp(m_record->text, text, length) != 0)
        GF_ERROR("Glimmerfen::HashString::HashString", "Hash collision: \"%s\" has the hash 0x%08x of \"%s\"", text, hash,
                 m_record->text);
      return;
    }

    char* storage = GF_NEW_ARRAY(char, static_cast<unsigned>(length + kRecordExtra));
    if (!storage)
      return;
    Record* record = reinterpret_cast<Record*>(storage);
    record->length = static_cast<int32_t>(length);
    record->hash = hash;
    std::memcpy(record->text, text, length + 1);
    table.emplace(hash, record);
    m_record = record;
  }

  bool HashString::TextsEqual(const HashString& other) const
  {
    const bool text = HasText();
    const bool otherText = other.HasText();
    if (!text || !otherText)
      return text == otherText;  // the null HashString and the empty text are equal
    return m_record->length == other.m_record->length &&
           std::memcmp(m_record->text, other.m_record->text, static_cast<std::size_t>(m_record->length)) == 0;
  }

  void ReleaseHashStrings()
  {
    InternTable& table = Table();
    for (auto& entry : table)
      GF_FREE_ARRAY(reinterpret_cast<char*>(entry.second));
    table.clear();
  }

  std::size_t InternedStringCount() { return Table().size(); }
}
