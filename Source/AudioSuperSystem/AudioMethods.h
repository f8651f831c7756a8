#pragma once
// Bringing the sound engine up: memory manager, stream manager, streaming device with the I/O
// hook, sound engine and music engine, each only when the one before came up.
namespace Sound
{
  class BlockingIoHook;
}

namespace Glimmerfen
{
  namespace AudioMethods
  {
    // The first step that fails is reported (level 1) and the rest are skipped. True when all
    // came up.
    bool InitAudio(Sound::BlockingIoHook& ioHook);
  }
}
