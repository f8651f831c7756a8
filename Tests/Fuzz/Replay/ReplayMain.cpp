// Runs a fuzz target's entry over files, so that every seed and every input that once crashed
// it is run again by the ordinary test suite. Arguments are files and folders (walked
// recursively); "--match=SUFFIX" limits the folders named after it to files ending so.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
  bool Matches(const std::filesystem::path& path, const std::string& suffix)
  {
    const std::string name = path.filename().string();
    return suffix.empty() || (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
  }

  void Collect(const std::filesystem::path& path, const std::string& suffix, std::vector<std::filesystem::path>& files)
  {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
    {
      files.push_back(path);
      return;
    }
    if (!std::filesystem::is_directory(path, error))
      return;  // a crash folder that holds nothing yet
    std::vector<std::filesystem::path> found;
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file(error) && Matches(it->path(), suffix) && it->path().filename() != ".gitkeep")
        found.push_back(it->path());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
}

int main(int argc, char** argv)
{
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::filesystem::path> files;
  std::string suffix;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument.rfind("--match=", 0) == 0)
      suffix = argument.substr(8);
    else
      Collect(argument, suffix, files);
  }
  if (files.empty())
  {
    std::fprintf(stderr, "replay: no inputs found\n");
    return 1;
  }
  for (const auto& file : files)
  {
    std::ifstream stream(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.string().c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs ran\n", files.size());
  return 0;
}
