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

    // The byte after the NUL, inside those 16, marks a record that may be released.
    static_assert(offsetof(HashString::Record, text) + 2 <= kRecordExtra);
    constexpr char kReleasable = 'R';
    char& Mark(HashString::Record& record) { return record.text[record.length + 1]; }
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
      if (Mark(*found->second) == kReleasable)
        Mark(*found->second) = '\0';  // asked for by its text: it stays until shut-down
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
    Mark(*record) = '\0';
    table.emplace(hash, record);
    m_record = record;
  }

  HashString HashString::MakeReleasable(const char* text)
  {
    if (!text)
      return HashString();
    const std::size_t before = Table().size();
    HashString name(text);
    if (name.m_record && Table().size() != before)
      Mark(*const_cast<Record*>(name.m_record)) = kReleasable;
    return name;
  }

  bool HashString::ReleaseIfUnclaimed(HashString name)
  {
    if (!name.m_record || Mark(*const_cast<Record*>(name.m_record)) != kReleasable)
      return false;
    InternTable& table = Table();
    const auto found = table.find(name.m_record->hash);
    if (found == table.end() || found->second != name.m_record)
      return false;
    table.erase(found);
    GF_FREE_ARRAY(reinterpret_cast<char*>(const_cast<Record*>(name.m_record)));
    return true;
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
