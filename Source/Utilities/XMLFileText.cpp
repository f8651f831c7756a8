/*
 * Reads a whole file under the size cap, then copies it out with its line ends folded, or gives a
 * reason on failure.
 */
#include "Utilities/XMLFileText.h"

#include "Platform/RegularFile.h"

namespace Glimmerfen
{
  bool ReadXmlFileText(const char* path, std::string& text, std::string* why)
  {
    std::string bytes;
    const Platform::FileRead result = Platform::ReadRegularFile(path, kMaxXmlFileBytes, bytes);
    if (result != Platform::FileRead::Read)
    {
      if (why)
        *why = result == Platform::FileRead::TooLarge
                 ? "The file is larger than " + std::to_string(kMaxXmlFileBytes) + " bytes."
                 : std::string("Failed to open file");
      return false;
    }
    // Reached only after a successful read, so a failure leaves the caller's text as it was.
    text.clear();
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
      if (bytes[i] == '\r')
      {
        text.push_back('\n');
        // "a\r\r\nb" becomes "a\n\nb".
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
          ++i;
      }
      else
        text.push_back(bytes[i]);
    }
    return true;
  }
}
