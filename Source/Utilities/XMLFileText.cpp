#include "Utilities/XMLFileText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Glimmerfen
{
  bool ReadXmlFileText(const char* path, std::string& text)
  {
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(path, error))
      return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
      return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
      return false;
    text.clear();
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
      if (bytes[i] == '\r')
      {
        text.push_back('\n');
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
          ++i;
      }
      else
        text.push_back(bytes[i]);
    }
    return true;
  }
}
