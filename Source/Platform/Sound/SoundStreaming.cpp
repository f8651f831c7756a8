/*
 * Reads whole files into strings through one manager, one device and one resolver, all held in a
 * single static state. The memory manager must be up before Create, and Create must come before
 * CreateDevice; the resolver can be set at any point before reading. Reads share the device's one
 * buffer, so they must not overlap. Destroy takes down the device and forgets the resolver, so
 * both must be set up again for a new manager.
 */
#include "Platform/Sound/SoundStreaming.h"

#include <new>

#include "Platform/Sound/SoundFaults.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"

namespace Sound
{
  StreamManager* StreamManager::m_pStreamMgr = nullptr;

  namespace
  {
    struct Device
    {
      bool open = false;
      BlockingIo* io = nullptr;
      PoolId ioPool = kInvalidPool;
      unsigned char* buffer = nullptr;
      uint32_t granularity = 0;
    };

    struct Streaming
    {
      // Raw room for the manager, which is built in place by Create and so needs no allocation.
      alignas(StreamManager) unsigned char storage[sizeof(StreamManager)];
      Device device;
      FileLocationResolver* resolver = nullptr;
    };

    Streaming& State()
    {
      static Streaming state;
      return state;
    }

    // One body for names and ids; the key's type picks the resolver's Open. On failure `contents`
    // ends up empty, never holding part of a file.
    template <typename Key>
    Result ReadWhole(const Key& key, const FileSystemFlags& flags, std::string& contents)
    {
      contents.clear();
      Streaming& state = State();
      if (!StreamManager::m_pStreamMgr || !state.device.open || !state.resolver)
        return kNotInitialized;
      FileDesc file;
      const Result opened = state.resolver->Open(key, OpenMode::Read, flags, file);
      if (opened != kSuccess)
        return opened;
      Device& device = state.device;
      Result result = kSuccess;
      uint64_t position = 0;
      // Each read asks for a full block: 40000 bytes at a granularity of 16384 arrive as 16384,
      // 16384 and 7232.
      while (position < static_cast<uint64_t>(file.fileSize))
      {
        uint32_t got = 0;
        result = device.io->Read(file, Transfer{position, device.granularity}, device.buffer, got);
        if (result != kSuccess)
          break;
        // Without this check a read that yields nothing would repeat forever.
        if (got == 0)
        {
          result = kFail;  // the file shrank under us
          break;
        }
        contents.append(reinterpret_cast<const char*>(device.buffer), got);
        position += got;
      }
      // Reached after failed reads as well, so a file that was opened is closed.
      device.io->Close(file);
      if (result != kSuccess)
        contents.clear();
      return result;
    }
  }

  void StreamManager::Destroy()
  {
    Streaming& state = State();
    StreamMgr::DestroyDevice(0);
    state.resolver = nullptr;
    // Called by hand because the object lies in static storage and must not be deleted. Only
    // static state is used after it.
    this->~StreamManager();
    m_pStreamMgr = nullptr;
    JournalLine("StreamManager::Destroy()");
  }

  namespace StreamMgr
  {
    void GetDefaultSettings(StreamMgrSettings& settings) { settings = StreamMgrSettings{}; }

    StreamManager* Create(const StreamMgrSettings& settings)
    {
      StreamManager* manager = nullptr;
      // The injected failure is asked for last, so only when creation would otherwise go ahead.
      if (MemoryMgr::IsInitialized() && !StreamManager::m_pStreamMgr && settings.maxDevices >= 1 &&
          !TakeInjectedFailure("StreamMgr::Create"))
      {
        manager = new (State().storage) StreamManager();
        StreamManager::m_pStreamMgr = manager;
      }
      JournalLine("StreamMgr::Create() -> %s", manager ? "manager" : "null");
      return manager;
    }

    void GetDefaultDeviceSettings(DeviceSettings& settings) { settings = DeviceSettings{}; }

    DeviceId CreateDevice(const DeviceSettings& settings, BlockingIo* io, const char* name)
    {
      Device& device = State().device;
      DeviceId id = kInvalidDevice;
      // One device at a time, and its memory must hold at least one block.
      if (StreamManager::m_pStreamMgr && io && !device.open && settings.granularity > 0 &&
          settings.ioMemorySize >= settings.granularity && !TakeInjectedFailure("StreamMgr::CreateDevice"))
      {
        const PoolId pool = MemoryMgr::CreatePool(settings.ioMemorySize, kPoolVirtual, "Streaming I/O");
        void* buffer = pool == kInvalidPool ? nullptr : MemoryMgr::Malloc(pool, settings.granularity);
        // The device is filled in only once both pool and buffer exist; if the buffer fails, the
        // pool is given back and the device stays closed.
        if (buffer)
        {
          device = Device{true, io, pool, static_cast<unsigned char*>(buffer), settings.granularity};
          id = 0;
        }
        else if (pool != kInvalidPool)
          MemoryMgr::DestroyPool(pool);
      }
      JournalLine("StreamMgr::CreateDevice(\"%s\") -> %d", name ? name : "", id == kInvalidDevice ? -1 : static_cast<int>(id));
      return id;
    }

    void DestroyDevice(DeviceId id)
    {
      Device& device = State().device;
      if (id != 0 || !device.open)
        return;
      // The buffer lies in this pool, so it has no free of its own. The I/O object belongs to the
      // caller and is only forgotten.
      MemoryMgr::DestroyPool(device.ioPool);
      device = Device{};
    }

    // Only the pointer is kept, so the resolver must outlive its use here.
    void SetFileLocationResolver(FileLocationResolver* resolver) { State().resolver = resolver; }
    FileLocationResolver* GetFileLocationResolver() { return State().resolver; }

    Result ReadWholeFile(const std::string& fileName, const FileSystemFlags& flags, std::string& contents)
    {
      return ReadWhole(fileName, flags, contents);
    }

    Result ReadWholeFile(uint32_t fileId, const FileSystemFlags& flags, std::string& contents)
    {
      return ReadWhole(fileId, flags, contents);
    }
  }
}
