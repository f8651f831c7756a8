// Building a level from one document: 1,000 game objects with three components each, every
// member set from an attribute through reflection. The document is parsed once and cached, as
// in the game, so the build figure is the Factory's own work per object; parsing the same file
// with TinyXML alone is measured beside it.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Component.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/BenchRun.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;

namespace
{
  constexpr int kObjects = 1000;

  class Health : public Component
  {
  public:
    Health() { SetMeta(Glimmerfen::GetMeta<Health>()); }
    uint32_t GetTypeCode() override { return FourCC("hlth"); }
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Health>(meta)
        .Base<Component>()
        .Component()
        .Allocator()
        .Member<&Health::m_points>("m_points")
        .Member<&Health::m_regeneration>("m_regeneration")
        .Register();
    }
    int m_points = 0;
    float m_regeneration = 0.0f;
  };

  class Tag : public Component
  {
  public:
    Tag() { SetMeta(Glimmerfen::GetMeta<Tag>()); }
    uint32_t GetTypeCode() override { return FourCC("tag "); }
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Tag>(meta)
        .Base<Component>()
        .Component()
        .Allocator()
        .Member<&Tag::m_label>("m_label")
        .Member<&Tag::m_active>("m_active")
        .Register();
    }
    HashString m_label;
    bool m_active = false;
  };

  const std::vector<MetaListEntry> kTypes =
      JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {MetaEntry<Health>("Health"), MetaEntry<Tag>("Tag")});

  // A resource tree holding the one level document.
  const std::filesystem::path& TreeRoot()
  {
    static const std::filesystem::path root = [] {
      const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gf_bench_factory";
      std::filesystem::create_directories(dir);
      std::ofstream out(dir / "BenchLevel.xml");
      out << "<?xml version=\"1.0\"?>\n<Space m_name=\"BenchLevel\">\n";
      for (int i = 0; i < kObjects; ++i)
        out << "  <GameObjectComposition m_name=\"Object" << i << "\">\n"
            << "    <Transform m_position=\"[" << i << ", 2, 3]\" m_scale=\"2\" m_rotZ=\"0.5\"/>\n"
            << "    <Health m_points=\"100\" m_regeneration=\"1.5\"/>\n"
            << "    <Tag m_label=\"crate\" m_active=\"true\"/>\n"
            << "  </GameObjectComposition>\n";
      out << "</Space>\n";
      return dir;
    }();
    return root;
  }

  void BuildLevelFromCachedDocument(benchmark::State& state)
  {
    {
      ResourceManager resources(TreeRoot().string() + "/");
      resources.SetDirectoryWatch(nullptr);
      Factory factory;
      factory.SetResourceManager(&resources);
      const ObjectHandle level = factory.CreateSpace("LevelSpace");
      factory.GetArchetype("BenchLevel.xml");  // parsed once, as in the game
      for (auto _ : state)
      {
        const ObjectHandle built = factory.CreateGameObjectButDontInit("BenchLevel.xml", level);
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        factory.MarkSpaceForDeletion(built);
        factory.DestroyMarkedObjects();
        state.ResumeTiming();
      }
      factory.MarkSpaceForDeletion(level);
      factory.DestroyMarkedObjects();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetLabel("items = game objects (3 components each)");
  }
  BENCHMARK(BuildLevelFromCachedDocument)->Unit(benchmark::kMillisecond);

  void ParseDocumentWithTinyXml(benchmark::State& state)
  {
    const std::string path = (TreeRoot() / "BenchLevel.xml").string();
    for (auto _ : state)
    {
      TiXmlDocument document;
      benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
      benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetLabel("items = game objects parsed");
  }
  BENCHMARK(ParseDocumentWithTinyXml)->Unit(benchmark::kMillisecond);
}

// The core's benchmark program: every benchmark of this folder runs under the engine allocator
// with the types above registered (the other benchmarks add their own probe types to it).
int main(int argc, char** argv)
{
  return GfBench::RunBenchmarks(argc, argv, {kTypes});
}
