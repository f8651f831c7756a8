/*
 * Prepares the process for fuzz targets: reports go into one recording box that is emptied between
 * inputs, and readers that take a path get the input as a file.
 */
#include "Support/FuzzSupport.h"

#include <random>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/ErrorBox.h"
#include "Platform/ErrorBoxRecorder.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"

namespace GfFuzz
{
  namespace
  {
    Platform::RecordingErrorBox& Box()
    {
      static Platform::RecordingErrorBox box;
      return box;
    }
  }

  void SetUpOnce()
  {
    static bool done = false;
    if (done)
      return;
    done = true;
    Glimmerfen::SetGlobalAllocator(new Glimmerfen::EngineAllocator());
    Platform::SetErrorBox(&Box());
  }

  void ForgetReports() { Box().Reset(); }

  std::string WriteInput(const std::string& folder, const char* name, const uint8_t* data, size_t size)
  {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(std::random_device{}())) / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // its path is handed out.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
  }
}
