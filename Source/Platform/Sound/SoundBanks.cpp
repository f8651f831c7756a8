// Loading banks: read the text, check every name it refers to against what is loaded, read and
// decode its media into one pool, and only then merge it into the engine's tables, so that a
// bank that fails leaves nothing behind.
#include <cstring>
#include <unordered_map>

#include "Platform/Sound/SoundEngineState.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundStreaming.h"
#include "Platform/Sound/WavReader.h"

namespace Sound::Detail
{
  namespace
  {
    Result Refuse(const std::string& source, int line, const std::string& reason)
    {
      JournalLine("SoundEngine::LoadBank: \"%s\" line %d: %s", source.c_str(), line, reason.c_str());
      return kInvalidFile;
    }

    // Identifies one media file: by path, or by id when the path is empty. The localized flag is
    // part of the key because the same name then resolves into the language folder and may hold
    // different sound.
    struct MediaKey
    {
      std::string file;
      uint32_t id;
      bool localized;
      bool operator==(const MediaKey&) const = default;
    };

    struct MediaKeyHash
    {
      std::size_t operator()(const MediaKey& key) const
      {
        // Has to use nothing that operator== ignores, or equal keys could hash apart. For id 10
        // the second term is 310, and the localized flag turns that into 310 ^ 7 = 305.
        return std::hash<std::string>()(key.file) ^ (static_cast<std::size_t>(key.id) * 31) ^ (key.localized ? 7 : 0);
      }
    };
  }

  // `source` only names the bank in the journal. The caller gets kInvalidFile for anything refused
  // and kBankAlreadyLoaded for a second load; outBankId is written on success alone.
  Result LoadBankText(const std::string& source, const std::string& text, BankId& outBankId)
  {
    Engine& engine = State();
    BankDefinition bank;
    BankError error;
    if (!ReadBank(text, bank, error))
      return Refuse(source, error.line, error.reason);
    // The id comes from the name inside the text, not from the file's name, so the same bank under
    // two paths is still recognised.
    const BankId bankId = GetNameId(bank.name);
    for (const LoadedBank& loaded : engine.banks)
      if (loaded.id == bankId)
        return kBankAlreadyLoaded;

    // Buses: new ones may hang below loaded ones or below ones declared above them.
    std::unordered_map<NameId, int> newBuses;
    for (const BankBus& bus : bank.buses)
    {
      // The bus is not yet in newBuses while its parent is looked up, so it cannot be its own
      // parent and no cycle can form.
      const NameId id = GetNameId(bus.name);
      if (engine.busIndex.count(id) || newBuses.count(id))
        return Refuse(source, bus.line, "bus \"" + bus.name + "\" is already loaded");
      if (!bus.parent.empty() && !engine.busIndex.count(GetNameId(bus.parent)) && !newBuses.count(GetNameId(bus.parent)))
        return Refuse(source, bus.line, "parent bus \"" + bus.parent + "\" is not loaded");
      // The index the bus will have after the merge. The right side is evaluated before the
      // insertion: with 3 buses loaded, the first new one gets 3 and the second 4. The merge must
      // append in this same order.
      newBuses[id] = static_cast<int>(engine.buses.size() + newBuses.size());
    }
    // Finds a bus among the loaded and the new ones and returns its final index, or -1 when
    // neither has it. It works before and during the merge, since both tables agree on the index.
    auto busOf = [&](const std::string& name) -> int {
      const NameId id = GetNameId(name);
      if (auto found = engine.busIndex.find(id); found != engine.busIndex.end())
        return found->second;
      if (auto found = newBuses.find(id); found != newBuses.end())
        return found->second;
      return -1;
    };
    for (const BankParameter& parameter : bank.parameters)
    {
      if (!parameter.bus.empty() && busOf(parameter.bus) < 0)
        return Refuse(source, parameter.line, "bus \"" + parameter.bus + "\" is not loaded");
      if (engine.parameters.count(GetNameId(parameter.name)))
        return Refuse(source, parameter.line, "rtpc \"" + parameter.name + "\" is already loaded");
    }
    // State groups carry no line number, hence the 0.
    for (const BankStateGroup& group : bank.stateGroups)
      if (engine.stateGroups.count(GetNameId(group.name)))
        return Refuse(source, 0, "state group \"" + group.name + "\" is already loaded");

    // Media: read and decode each file once, then copy all of it into the bank's pool.
    std::unordered_map<MediaKey, std::size_t, MediaKeyHash> mediaIndex;
    // mediaIndex values are positions in this vector, and the `media` vector below is filled in
    // the same order, so one index serves both.
    std::vector<WavData> decoded;
    std::vector<Event> events;
    std::size_t poolBytes = 0;
    for (const BankEvent& definition : bank.events)
    {
      Event event{definition.name, {}};
      for (const BankAction& action : definition.actions)
      {
        // -1 stands for no bus and no media; both are filled in below where the action has them.
        Action resolved{action, -1, -1};
        if (!action.bus.empty())
        {
          resolved.bus = busOf(action.bus);
          if (resolved.bus < 0)
            return Refuse(source, action.line, "bus \"" + action.bus + "\" is not loaded");
        }
        if (action.kind == BankAction::kPlay)
        {
          const MediaKey key{action.file, action.mediaId, action.localized};
          auto known = mediaIndex.find(key);
          if (known == mediaIndex.end())
          {
            const FileSystemFlags flags{FileSystemFlags::kMedia, action.localized};
            // Holds the raw file only for this pass; the decoded samples are what is kept.
            std::string bytes;
            const Result read = action.file.empty() ? StreamMgr::ReadWholeFile(action.mediaId, flags, bytes)
                                                    : StreamMgr::ReadWholeFile(action.file, flags, bytes);
            const std::string what = action.file.empty() ? "media " + std::to_string(action.mediaId) : "\"" + action.file + "\"";
            if (read != kSuccess)
              return Refuse(source, action.line, what + " cannot be read");
            WavData wav;
            std::string reason;
            if (!ReadWav(bytes, wav, reason))
              return Refuse(source, action.line, what + ": " + reason);
            if (wav.samples.empty())
              return Refuse(source, action.line, what + " holds no samples");
            if (action.maxDistance > 0.0f && wav.channels != 1)
              return Refuse(source, action.line, what + " must be mono to be placed (maxdist)");
            // Each block is counted rounded up to a multiple of 16: 100 samples are 200 bytes and
            // count as 208.
            poolBytes += ((wav.samples.size() * sizeof(int16_t)) + 15) & ~std::size_t{15};
            // decoded.size() is taken before the push_back, so it is the index this file is about
            // to get.
            known = mediaIndex.emplace(key, decoded.size()).first;
            decoded.push_back(std::move(wav));
          }
          resolved.media = static_cast<int>(known->second);  // bank-local until merged
        }
        event.actions.push_back(std::move(resolved));
      }
      events.push_back(std::move(event));
    }

    // A bank without media keeps kInvalidPool, which UnloadAllBanks checks for before destroying a
    // pool.
    LoadedBank loaded{bankId, bank.name, kInvalidPool, {}};
    std::vector<Media> media;
    if (!decoded.empty())
    {
      loaded.pool = MemoryMgr::CreatePool(poolBytes, kPoolMalloc, bank.name.c_str());
      if (loaded.pool == kInvalidPool)
        return Refuse(source, 0, "no memory pool for its media");
      for (const WavData& wav : decoded)
      {
        const std::size_t bytes = wav.samples.size() * sizeof(int16_t);
        auto* samples = static_cast<int16_t*>(MemoryMgr::Malloc(loaded.pool, bytes));
        BufferHandle buffer = 0;
        if (samples)
        {
          std::memcpy(samples, wav.samples.data(), bytes);
          buffer = engine.output->CreateBuffer(PcmView{samples, wav.Frames(), wav.channels, wav.sampleRate});
        }
        // Covers both a failed allocation and a refused buffer, since the handle stays 0 in either
        // case. The buffers already made are destroyed before the pool that holds their samples;
        // the engine's tables have not been touched yet.
        if (!buffer)
        {
          for (const Media& made : media)
            engine.output->DestroyBuffer(made.buffer);
          MemoryMgr::DestroyPool(loaded.pool);
          return Refuse(source, 0, "the output took none of its media");
        }
        media.push_back(Media{buffer});
      }
    }

    // Merge.
    for (const BankBus& bus : bank.buses)
    {
      const int parent = bus.parent.empty() ? -1 : busOf(bus.parent);
      engine.busIndex[GetNameId(bus.name)] = static_cast<int>(engine.buses.size());
      engine.buses.push_back(Bus{bus.name, parent, bus.volumeDb, false, false});
    }
    // Taken before anything is appended: with 5 media loaded, bank-local index 2 becomes 7.
    const int mediaBase = static_cast<int>(engine.media.size());
    for (const Media& made : media)
    {
      loaded.media.push_back(static_cast<int>(engine.media.size()));
      engine.media.push_back(made);
    }
    // Actions without media keep their -1. An event whose name id is already in the table replaces
    // the earlier one.
    for (Event& event : events)
    {
      for (Action& action : event.actions)
        if (action.media >= 0)
          action.media += mediaBase;
      engine.events[GetNameId(event.name)] = std::move(event);
    }
    for (const BankParameter& parameter : bank.parameters)
      engine.parameters[GetNameId(parameter.name)] = Parameter{parameter, parameter.bus.empty() ? -1 : busOf(parameter.bus)};
    // The final -1 means that no state has been entered yet, so the first SetState always counts
    // as a change.
    for (const BankStateGroup& group : bank.stateGroups)
      engine.stateGroups[GetNameId(group.name)] = StateGroup{group.name, group.states, -1};
    // The group id fills the high 32 bits and the state id the low ones, so group 2 with state 5
    // gives 0x0000000200000005. SetState builds the same key. Reactions add up across banks,
    // whereas a trigger loaded later replaces one of the same name.
    for (const BankPost& reaction : bank.stateReactions)
      engine.stateReactions[(static_cast<uint64_t>(GetNameId(reaction.group)) << 32) | GetNameId(reaction.name)].push_back(
          reaction.event);
    for (const BankPost& trigger : bank.triggers)
      engine.triggers[GetNameId(trigger.name)] = trigger.event;
    engine.banks.push_back(std::move(loaded));
    outBankId = bankId;
    return kSuccess;
  }

  // Voices must be stopped and the output still be there when this runs; Term sees to both.
  // Buffers go before the pools their samples live in. Buses, events and the other tables are left
  // to Term, which rebuilds the whole Engine.
  void UnloadAllBanks()
  {
    Engine& engine = State();
    for (const Media& media : engine.media)
      engine.output->DestroyBuffer(media.buffer);
    for (const LoadedBank& bank : engine.banks)
      if (bank.pool != kInvalidPool)
        MemoryMgr::DestroyPool(bank.pool);
    engine.media.clear();
    engine.banks.clear();
  }
}
