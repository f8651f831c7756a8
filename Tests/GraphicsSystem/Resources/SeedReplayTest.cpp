// The fuzz seeds of the graphics file readers, replayed through the readers whole and cut at
// every length: each either gives a resource or reports and gives none, and never reads past
// its bytes (the sanitizer build watches that). The seeds are the content generator's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameContent.h"
#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/EmitterFactory.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "Platform/Os.h"
#include "GraphicsSystem/Text/Font.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    using Bytes = std::vector<uint8_t>;
    const std::filesystem::path kSeeds = std::filesystem::path(GF_FIXTURES_DIR) / ".." / "Fuzz" / "Seeds";

    Bytes ReadAll(const std::filesystem::path& path)
    {
      std::ifstream file(path, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Runs the reader of the seed folder over the bytes; true when it made a resource.
    bool Read(const std::string& reader, const Bytes& bytes)
    {
      using namespace Glimmerfen;
      ChunkReader chunks;
      chunks.OpenBytes(bytes.data(), bytes.size());
      ResourceBase* made = nullptr;
      if (reader == "MeshFile")
        made = MeshResourceFactory::ReadMesh(chunks, "seed");
      else if (reader == "MeshChunkFile")
        made = MeshResourceFactory::ReadBin(chunks, "seed");
      else if (reader == "MeshText")
        made = MeshResourceFactory::ReadTXT(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "seed");
      else if (reader == "EmitterFile")
        made = EmitterFactory::Read(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "seed");
      else if (reader == "SkeletonFile")
        made = SkeletonFactory::Read(chunks, "seed");
      else if (reader == "AnimationFile")
        made = AnimationFactory::Read(chunks, "seed");
      else if (reader == "FontData")
      {
        Glyph glyphs[kGlyphCount];
        return ReadFontBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), glyphs, "seed");
      }
      else
        ADD_FAILURE() << "no reader for seed folder " << reader;
      if (made)
        GF_DELETE(made);
      return made != nullptr;
    }
  }

  TEST(SeedReplay, TheSeedsAreWhatTheGeneratorWritesNow)
  {
    const std::filesystem::path fresh = std::filesystem::temp_directory_path() / ("gf-seeds-" + std::to_string(Platform::MonotonicNanoseconds()));
    std::filesystem::remove_all(fresh);
    ASSERT_TRUE(Content::WriteFuzzSeeds(fresh.string()));
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh))
    {
      if (!entry.is_regular_file())
        continue;
      const auto relative = std::filesystem::relative(entry.path(), fresh);
      EXPECT_EQ(ReadAll(entry.path()), ReadAll(kSeeds / relative)) << relative << " differs: regenerate the seeds";
      ++compared;
    }
    EXPECT_GE(compared, 5);
    std::filesystem::remove_all(fresh);
  }

  TEST(SeedReplay, EverySeedReadsWholeAndEveryCutOfItIsRefusedOrRead)
  {
    int seeds = 0;
    // The seed folders of these readers; the other folders belong to other readers' replays.
    for (const std::string reader : {"MeshFile", "MeshChunkFile", "MeshText", "SkeletonFile", "AnimationFile", "EmitterFile", "FontData"})
      for (const auto& seed : std::filesystem::directory_iterator(kSeeds / reader))
      {
        const Bytes bytes = ReadAll(seed.path());
        EXPECT_TRUE(Read(reader, bytes)) << seed.path();
        GfTest::TakeReports();
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
          const Bytes shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
          // A cut binary file lacks bytes it promised; each one is refused with a report.
          const bool made = Read(reader, shorter);
          const auto reports = GfTest::TakeReports();
          // A text file cut at a line's end or inside its last number can still be whole.
          if (reader != "MeshText" && reader != "EmitterFile" && reader != "FontData")
          {
            EXPECT_FALSE(made) << seed.path() << " cut at " << cut;
            EXPECT_GE(reports.size(), 1u) << seed.path() << " cut at " << cut;
          }
          else if (!made)
          {
            EXPECT_EQ(reports.size(), 1u) << seed.path() << " cut at " << cut;
          }
        }
        ++seeds;
      }
    EXPECT_GE(seeds, 5);
  }
}
