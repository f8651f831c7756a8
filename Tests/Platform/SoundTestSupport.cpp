/*
 * Brings the sound layer up and down around a test and makes the input it plays. SetUp clears the
 * journal, plugs in the fake clock, rumble sink and counting hooks, then starts the memory
 * manager, stream manager, I/O hook, sound engine and music engine in that order; TearDown stops
 * them in reverse. The hooks add to one shared set of counters, which TearDown compares once the
 * memory manager is gone. A test writes banks or WAV bytes below the scratch folder, and moves the
 * clock and renders by hand.
 */
#include "SoundTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundStreaming.h"
#include "Platform/VirtualMemory.h"

namespace SoundTest
{
  namespace
  {
    // Low byte first, as RIFF wants, whatever the byte order of the host.
    void Put16(std::string& out, uint16_t value)
    {
      out += static_cast<char>(value & 0xFF);
      out += static_cast<char>(value >> 8);
    }
    void Put32(std::string& out, uint32_t value)
    {
      for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    void* CountingAlloc(std::size_t size)
    {
      ++Counts().allocs;
      // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
      // becomes 32, and 32 stays 32.
      return std::aligned_alloc(16, (size + 15) & ~std::size_t{15});
    }
    void CountingFree(void* memory)
    {
      // Freeing null is allowed and gives nothing back, so counting it would upset the balance
      // with allocs.
      if (memory)
        ++Counts().frees;
      std::free(memory);
    }
    void* CountingVirtualAlloc(void* address, std::size_t size, uint32_t type, uint32_t protect)
    {
      void* pages = Platform::VirtualAlloc(address, size, type, protect);
      // Only calls that succeed are counted, here and in CountingVirtualFree, so a refused request
      // does not look like a leak.
      if (pages)
        ++Counts().virtualAllocs;
      return pages;
    }
    void CountingVirtualFree(void* address, std::size_t size, uint32_t type)
    {
      if (Platform::VirtualFree(address, size, type))
        ++Counts().virtualFrees;
    }
  }

  std::string MakeWav(double seconds, uint32_t rate, uint16_t channels, SampleFormat format, double frequency)
  {
    const uint16_t bits = format == SampleFormat::Pcm8 ? 8 : (format == SampleFormat::Pcm16 ? 16 : 32);
    // The fraction is cut off: 0.25 s at 8000 Hz gives 2000 frames.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string samples;
    for (uint32_t i = 0; i < frames; ++i)
    {
      const double value = 0.5 * std::sin(2.0 * M_PI * frequency * i / rate);
      // The channels are interleaved and carry the same value, so a stereo file holds the tone
      // twice.
      for (uint16_t c = 0; c < channels; ++c)
      {
        // 8-bit WAV samples are unsigned around 128, so half scale runs from about 64 to 192; the
        // wider formats are signed around 0.
        if (format == SampleFormat::Pcm8)
          samples += static_cast<char>(static_cast<uint8_t>(128 + std::lround(value * 127)));
        else if (format == SampleFormat::Pcm16)
          Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))));
        else
        {
          const float f = static_cast<float>(value);
          uint32_t raw;
          std::memcpy(&raw, &f, 4);
          Put32(samples, raw);
        }
      }
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: the header is 44 bytes long, so 36 of them count,
    // plus the samples.
    Put32(out, static_cast<uint32_t>(36 + samples.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    Put16(out, format == SampleFormat::Float32 ? 3 : 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, static_cast<uint16_t>(channels * bits / 8));
    Put16(out, bits);
    out += "data";
    Put32(out, static_cast<uint32_t>(samples.size()));
    return out + samples;
  }

  std::string ScratchFolder()
  {
    // Null outside a running test, so ScratchFolder can only be called from a test or its SetUp
    // and TearDown.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "gf-sound" /
                                   (std::string(test->test_suite_name()) + "." + test->name());
    // Files left by an earlier run would otherwise be found by this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
  }

  void WriteFile(const std::string& path, const std::string& contents)
  {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight away.
    std::ofstream(path, std::ios::binary) << contents;
  }

  HookCounts& Counts()
  {
    // The hooks are plain functions without a context argument, so the counters they share have to
    // be reachable from anywhere.
    static HookCounts counts;
    return counts;
  }

  void InstallCountingHooks()
  {
    // Reset before the hooks go in, so that each test starts its balance at zero.
    Counts() = HookCounts{};
    Sound::MemoryHooks hooks;
    hooks.alloc = &CountingAlloc;
    hooks.free = &CountingFree;
    hooks.virtualAlloc = &CountingVirtualAlloc;
    hooks.virtualFree = &CountingVirtualFree;
    Sound::SetMemoryHooks(hooks);
  }

  void EngineFixture::SetUp()
  {
    Sound::ClearJournal();
    Platform::SetPerformanceCounter(&m_clock);
    Sound::SetRumbleSink(&m_rumble);
    InstallCountingHooks();
    m_base = ScratchFolder();
    ASSERT_EQ(Sound::MemoryMgr::Init(Sound::MemoryMgr::Settings{}), Sound::kSuccess);
    Sound::StreamMgrSettings streaming;
    Sound::StreamMgr::GetDefaultSettings(streaming);
    ASSERT_NE(Sound::StreamMgr::Create(streaming), nullptr);
    Sound::DeviceSettings device;
    Sound::StreamMgr::GetDefaultDeviceSettings(device);
    ASSERT_EQ(m_hook.Init(device, false), Sound::kSuccess);
    m_hook.SetBasePath(m_base);
    Sound::InitSettings settings;
    Sound::PlatformInitSettings platform;
    Sound::SoundEngine::GetDefaultInitSettings(settings);
    platform.output = &m_output;
    ASSERT_EQ(Sound::SoundEngine::Init(settings, platform), Sound::kSuccess);
    ASSERT_EQ(Sound::MusicEngine::Init(Sound::MusicEngine::InitSettings{}), Sound::kSuccess);
  }

  void EngineFixture::TearDown()
  {
    Sound::MusicEngine::Term();
    Sound::SoundEngine::Term();
    m_hook.Term();
    // Googletest runs TearDown even when an ASSERT ended SetUp early, so the stream manager may
    // not exist.
    if (Sound::StreamManager::m_pStreamMgr)
      Sound::StreamManager::m_pStreamMgr->Destroy();
    Sound::MemoryMgr::Term();
    EXPECT_EQ(Sound::MemoryMgr::NumPools(), 0u);
    EXPECT_EQ(Counts().allocs, Counts().frees) << "every pool taken through the alloc hook is given back";
    EXPECT_EQ(Counts().virtualAllocs, Counts().virtualFrees) << "every page block is given back";
    EXPECT_EQ(m_output.BufferCount(), 0u);
    // The sink and the clock are members of this fixture, which is destroyed after the test; the
    // globals must not keep pointing at them.
    Sound::SetRumbleSink(nullptr);
    Platform::SetPerformanceCounter(nullptr);
  }

  int EngineFixture::LoadBankText(const std::string& name, const std::string& text)
  {
    // The file is written with the full path but loaded with the relative one, because m_hook puts
    // the base path in front.
    WriteFile(m_base + "SoundBanks/" + name, text);
    Sound::BankId id = 0;
    return Sound::SoundEngine::LoadBank("SoundBanks/" + name, Sound::kDefaultPool, id);
  }

  void EngineFixture::Render(double seconds)
  {
    // The clock moves first, so that the render sees the elapsed time; with 0 it renders again at
    // the same instant.
    m_clock.AdvanceSeconds(seconds);
    Sound::SoundEngine::RenderAudio();
  }

  void EngineFixture::SetUpMotion()
  {
    using namespace Sound;
    MotionEngine::RegisterMotionDevice(kRumbleCompany, kRumbleDeviceId, &CreateRumbleDevice);
    SoundEngine::RegisterPlugin(kPluginMotionSource, kRumbleCompany, kMotionGeneratorId, &CreateMotionGenerator,
                                &CreateMotionGeneratorParams);
    for (unsigned player = 0; player < kMaxPlayers; ++player)
    {
      MotionEngine::AddPlayerMotionDevice(player, kRumbleCompany, kRumbleDeviceId);
      MotionEngine::SetPlayerListener(player, player + 1);
    }
  }

  const Sound::HeadlessOutput::Voice* EngineFixture::OnlyVoice() const
  {
    // Two or more voices give null as well as none, so a test that expects one voice also notices
    // an extra one.
    return m_output.Voices().size() == 1 ? &m_output.Voices().begin()->second : nullptr;
  }

  bool EngineFixture::JournalHas(const std::string& part) const
  {
    for (const std::string& line : Sound::Journal())
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }
}
