/*
 * Keeps a list of operation names due to fail; each request adds an entry, and a matching query
 * removes one and reports it.
 */
#include "Platform/Sound/SoundFaults.h"

#include <string>
#include <vector>

namespace Sound
{
  namespace
  {
    std::vector<std::string>& Pending()
    {
      static std::vector<std::string> pending;
      return pending;
    }
  }

  void FailNextCall(std::string_view operation) { Pending().emplace_back(operation); }

  bool TakeInjectedFailure(std::string_view operation)
  {
    std::vector<std::string>& pending = Pending();
    for (auto at = pending.begin(); at != pending.end(); ++at)
      if (*at == operation)
      {
        // Only one entry goes, so a name queued twice fails two calls.
        pending.erase(at);
        return true;
      }
    return false;
  }

  void ClearInjectedFailures() { Pending().clear(); }
}
