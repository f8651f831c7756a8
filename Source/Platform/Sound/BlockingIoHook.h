#pragma once
// The program's low-level I/O: resolves names and ids to paths below a base path (and the
// language folder for localised files) and reads them with blocking calls.
#include <string>
#include <vector>

#include "Platform/Sound/SoundStreaming.h"

namespace Sound
{
  class BlockingIoHook final : public FileLocationResolver, public BlockingIo
  {
  public:
    // Creates the streaming device ("Win32 Blocking") and becomes the stream manager's resolver.
    // Only synchronous opening is offered.
    Result Init(const DeviceSettings& settings, bool asyncOpen);
    void Term();

    // Ends with '/' once set (one is added when missing); relative to the working directory.
    Result SetBasePath(const std::string& basePath);
    const std::string& GetBasePath() const { return m_basePath; }
    // The folder below the base path that holds language-specific files.
    Result SetLanguage(const std::string& language);

    Result Open(const std::string& fileName, OpenMode mode, const FileSystemFlags& flags, FileDesc& out) override;
    // Banks by id are "<id>.bnk", media by id "<id>.wem".
    Result Open(uint32_t fileId, OpenMode mode, const FileSystemFlags& flags, FileDesc& out) override;
    Result Read(FileDesc& file, const Transfer& transfer, void* buffer, uint32_t& bytesRead) override;
    Result Close(FileDesc& file) override;

    // The path a name resolves to (without opening it).
    std::string ResolvePath(const std::string& fileName, const FileSystemFlags& flags) const;

  private:
    Result OpenPath(const std::string& path, FileDesc& out);

    std::string m_basePath;
    std::string m_language;
    DeviceId m_device = kInvalidDevice;
  };
}
