/*
 * Serves the stream manager's file requests with C stdio, as both the streaming device's I/O hook
 * and the resolver that opens files. Init has to succeed before a file can be opened, since
 * OpenPath refuses to work without a device. Both Open overloads turn their argument into a path
 * with ResolvePath and hand it to OpenPath, which leaves the FILE pointer in the FileDesc. Read
 * and Close then work from that descriptor alone, so the caller must close each one it opened.
 */
#include "Platform/Sound/BlockingIoHook.h"

#include <cstdio>

#include "Platform/Sound/SoundJournal.h"

namespace Sound
{
  Result BlockingIoHook::Init(const DeviceSettings& settings, bool asyncOpen)
  {
    Result result = kSuccess;
    if (asyncOpen || !settings.syncOpen)
      result = kInvalidParameter;
    else if (m_device != kInvalidDevice)
      result = kAlreadyInitialized;
    else
    {
      // The device comes first: if it cannot be created, the stream manager keeps the resolver it
      // had.
      m_device = StreamMgr::CreateDevice(settings, this, "Win32 Blocking");
      if (m_device == kInvalidDevice)
        result = kFail;
      else
        StreamMgr::SetFileLocationResolver(this);
    }
    JournalLine("BlockingIoHook::Init() -> %d", result);
    return result;
  }

  void BlockingIoHook::Term()
  {
    if (m_device == kInvalidDevice)
      return;
    // Another resolver may have been set since Init; only our own registration is withdrawn.
    if (StreamMgr::GetFileLocationResolver() == this)
      StreamMgr::SetFileLocationResolver(nullptr);
    StreamMgr::DestroyDevice(m_device);
    m_device = kInvalidDevice;
  }

  Result BlockingIoHook::SetBasePath(const std::string& basePath)
  {
    m_basePath = basePath;
    // An empty path stays empty; adding '/' to it would point at the root instead of the working
    // directory.
    if (!m_basePath.empty() && m_basePath.back() != '/')
      m_basePath += '/';
    JournalLine("BlockingIoHook::SetBasePath(\"%s\")", m_basePath.c_str());
    return kSuccess;
  }

  Result BlockingIoHook::SetLanguage(const std::string& language)
  {
    // A language is one folder name; anything that climbs out of the base path is refused.
    if (language.find('/') != std::string::npos || language == "." || language == "..")
      return kInvalidParameter;
    m_language = language;
    JournalLine("BlockingIoHook::SetLanguage(\"%s\")", language.c_str());
    return kSuccess;
  }

  std::string BlockingIoHook::ResolvePath(const std::string& fileName, const FileSystemFlags& flags) const
  {
    // With base "snd/" and language "en", "a.wem" becomes "snd/en/a.wem" when the flags ask for
    // it, else "snd/a.wem".
    std::string path = m_basePath;
    if (flags.languageSpecific && !m_language.empty())
      path += m_language + "/";
    return path + fileName;
  }

  Result BlockingIoHook::Open(const std::string& fileName, OpenMode mode, const FileSystemFlags& flags, FileDesc& out)
  {
    if (mode != OpenMode::Read || fileName.empty())
      return kInvalidParameter;
    return OpenPath(ResolvePath(fileName, flags), out);
  }

  Result BlockingIoHook::Open(uint32_t fileId, OpenMode mode, const FileSystemFlags& flags, FileDesc& out)
  {
    if (mode != OpenMode::Read)
      return kInvalidParameter;
    // The longest name, "4294967295.bnk", needs 15 bytes with its terminator.
    char name[24];
    std::snprintf(name, sizeof name, flags.codec == FileSystemFlags::kBank ? "%u.bnk" : "%u.wem", fileId);
    return OpenPath(ResolvePath(name, flags), out);
  }

  Result BlockingIoHook::OpenPath(const std::string& path, FileDesc& out)
  {
    out = FileDesc{};
    std::FILE* file = m_device == kInvalidDevice ? nullptr : std::fopen(path.c_str(), "rb");
    // Stays -1 unless both the seek and the tell succeed, so a file of unknown size is closed
    // again and reported as not found.
    long size = -1;
    if (file && std::fseek(file, 0, SEEK_END) == 0)
      size = std::ftell(file);
    if (!file || size < 0)
    {
      if (file)
        std::fclose(file);
      JournalLine("BlockingIoHook::Open(\"%s\") -> %d", path.c_str(), kFileNotFound);
      return kFileNotFound;
    }
    out.fileSize = size;
    out.handle = file;
    JournalLine("BlockingIoHook::Open(\"%s\") -> %d size %ld", path.c_str(), kSuccess, size);
    return kSuccess;
  }

  Result BlockingIoHook::Read(FileDesc& file, const Transfer& transfer, void* buffer, uint32_t& bytesRead)
  {
    bytesRead = 0;
    auto* stream = static_cast<std::FILE*>(file.handle);
    if (!stream || !buffer)
      return kInvalidParameter;
    // Each read seeks first, as OpenPath leaves the stream at its end.
    if (std::fseek(stream, static_cast<long>(transfer.position), SEEK_SET) != 0)
      return kFail;
    bytesRead = static_cast<uint32_t>(std::fread(buffer, 1, transfer.requestedSize, stream));
    // A short read at the end of the file is a success: 200 bytes asked at 900 of a 1000-byte file
    // give bytesRead 100.
    const bool failed = bytesRead < transfer.requestedSize && std::ferror(stream);
    JournalLine("BlockingIoHook::Read(%llu, %u) -> %u", static_cast<unsigned long long>(transfer.position),
                transfer.requestedSize, bytesRead);
    return failed ? kFail : kSuccess;
  }

  Result BlockingIoHook::Close(FileDesc& file)
  {
    auto* stream = static_cast<std::FILE*>(file.handle);
    if (!stream)
      return kInvalidParameter;
    std::fclose(stream);
    // A second Close on this descriptor now returns kInvalidParameter instead of closing the
    // stream twice.
    file.handle = nullptr;
    JournalLine("BlockingIoHook::Close()");
    return kSuccess;
  }
}
