#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  NameId GetNameId(std::string_view name)
  {
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
      const unsigned char byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      hash = (hash * 16777619u) ^ byte;
    }
    return hash;
  }

  const char* ResultName(Result result)
  {
    switch (result)
    {
      case kSuccess: return "Success";
      case kFail: return "Fail";
      case kNotInitialized: return "NotInitialized";
      case kAlreadyInitialized: return "AlreadyInitialized";
      case kInvalidParameter: return "InvalidParameter";
      case kFileNotFound: return "FileNotFound";
      case kInvalidFile: return "InvalidFile";
      case kIdNotFound: return "IdNotFound";
      case kInsufficientMemory: return "InsufficientMemory";
      case kBankAlreadyLoaded: return "BankAlreadyLoaded";
    }
    return "Unknown";
  }
}
