#pragma once
// The stream manager, its streaming device and the program-side low-level I/O: a file-location
// resolver that turns bank and media names or ids into paths below a base path, and blocking
// reads through the device's I/O buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  using DeviceId = uint32_t;
  constexpr DeviceId kInvalidDevice = 0xFFFFFFFFu;

  enum class OpenMode
  {
    Read,
  };

  // What kind of file is asked for and whether it sits in the language folder.
  struct FileSystemFlags
  {
    enum Codec
    {
      kBank,
      kMedia,
    };
    Codec codec = kBank;
    bool languageSpecific = false;
  };

  struct FileDesc
  {
    int64_t fileSize = 0;
    void* handle = nullptr;  // the resolver's own
  };

  struct Transfer
  {
    uint64_t position = 0;
    uint32_t requestedSize = 0;
  };

  // Finds files. Implemented by the program's I/O hook.
  class FileLocationResolver
  {
  public:
    virtual ~FileLocationResolver() = default;
    virtual Result Open(const std::string& fileName, OpenMode mode, const FileSystemFlags& flags, FileDesc& out) = 0;
    virtual Result Open(uint32_t fileId, OpenMode mode, const FileSystemFlags& flags, FileDesc& out) = 0;
  };

  // Blocking reads of files the resolver opened. Implemented by the program's I/O hook.
  class BlockingIo
  {
  public:
    virtual ~BlockingIo() = default;
    // Reads `transfer.requestedSize` bytes at `transfer.position`; a short read at the end of the
    // file succeeds with `bytesRead` below the request.
    virtual Result Read(FileDesc& file, const Transfer& transfer, void* buffer, uint32_t& bytesRead) = 0;
    virtual Result Close(FileDesc& file) = 0;
  };

  struct StreamMgrSettings
  {
    unsigned maxDevices = 1;
  };

  struct DeviceSettings
  {
    std::size_t ioMemorySize = 64 * 1024;  // the device's read buffer, in one virtual pool
    uint32_t granularity = 16 * 1024;      // bytes per blocking read
    bool syncOpen = true;                  // the hook opens files on the caller's thread
  };

  class StreamManager;

  namespace StreamMgr
  {
    void GetDefaultSettings(StreamMgrSettings& settings);
    // Null when the memory manager is down or a stream manager already exists.
    StreamManager* Create(const StreamMgrSettings& settings);
    void GetDefaultDeviceSettings(DeviceSettings& settings);
    // The device the I/O hook reads through; kInvalidDevice without a stream manager or memory.
    DeviceId CreateDevice(const DeviceSettings& settings, BlockingIo* io, const char* name);
    void DestroyDevice(DeviceId device);
    void SetFileLocationResolver(FileLocationResolver* resolver);
    FileLocationResolver* GetFileLocationResolver();

    // Reads a whole file through the resolver and the device (bank loading).
    Result ReadWholeFile(const std::string& fileName, const FileSystemFlags& flags, std::string& contents);
    Result ReadWholeFile(uint32_t fileId, const FileSystemFlags& flags, std::string& contents);
  }

  // The stream manager's single instance; m_pStreamMgr is null while there is none.
  class StreamManager
  {
  public:
    static StreamManager* m_pStreamMgr;
    // Destroys its device and frees its memory; m_pStreamMgr becomes null.
    void Destroy();

  private:
    friend StreamManager* StreamMgr::Create(const StreamMgrSettings&);
    StreamManager() = default;
    ~StreamManager() = default;
  };
}
