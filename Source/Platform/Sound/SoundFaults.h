#pragma once
// Fault injection for tests of the layers above: the named start-up step fails once at its next
// call, as it would without memory or a device. Names: "MemoryMgr::Init", "StreamMgr::Create",
// "StreamMgr::CreateDevice", "SoundEngine::Init", "MusicEngine::Init".
#include <string_view>

namespace Sound
{
  void FailNextCall(std::string_view operation);
  // True once for each FailNextCall of the operation.
  bool TakeInjectedFailure(std::string_view operation);
  void ClearInjectedFailures();
}
