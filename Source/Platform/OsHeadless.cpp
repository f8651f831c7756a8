/*
 * Hands over the injected paths and leaves the list empty.
 */
#include "Platform/OsHeadless.h"

#include <utility>

namespace Platform
{
  std::vector<std::string> FakeDirectoryWatch::Poll() { return std::exchange(m_pending, {}); }
}
