// Sound banks are text that designers edit: any bytes must give a bank or an error with a line,
// never a crash, and a failed read leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Sound/BankReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Sound::BankDefinition bank;
  Sound::BankError error;
  const bool read = Sound::ReadBank(std::string_view(reinterpret_cast<const char*>(data), size), bank, error);
  if (!read && (error.line < 1 || error.reason.empty() || !bank.events.empty() || !bank.buses.empty()))
    std::abort();
  if (read && bank.name.empty())
    std::abort();
  for (const Sound::BankParameter& parameter : bank.parameters)
    for (std::size_t i = 1; i < parameter.points.size(); ++i)
      if (!(parameter.points[i - 1].first < parameter.points[i].first))
        std::abort();
  return 0;
}
