// Reading a level-sized document into the engine's node tree, beside the parser alone on the
// same file: the difference is what the conversion to HashString nodes costs.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include "Support/StringLookup.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Utilities/Allocator.h"
#include "Utilities/XMLFile.h"

namespace
{
  // A level of 500 game objects with three components each, attributes as levels carry them.
  const std::string& LevelPath()
  {
    // The lambda runs on the first call, so the file is written once per process and later calls
    // return the same path. The benchmarks below therefore read identical bytes.
    static const std::string path = [] {
      const std::string p = (std::filesystem::temp_directory_path() / "gf_bench_level.xml").string();
      // The stream is closed when the lambda returns, which flushes the text before a caller can
      // open the path.
      std::ofstream out(p);
      out << "<?xml version=\"1.0\"?>\n<Space m_name=\"LevelSpace\">\n";
      for (int i = 0; i < 500; ++i)
      {
        // An object carries two attributes of its own and its components three apiece, so the
        // components hold 500 x 3 x 3 = 4500 attributes in total.
        out << "  <GameObjectComposition m_name=\"Object" << i << "\" m_archetype=\"Crate.xml\">\n"
            << "    <Transform m_translation=\"[" << i << ", 2, 3]\" m_scale=\"[1, 1, 1]\" m_rotation=\"[0, 0, 0]\"/>\n"
            << "    <DrawComponent m_meshName=\"crate.mesh\" m_textureName=\"crate.png\" m_visible=\"true\"/>\n"
            << "    <PhysicsComponent m_mass=\"2.5\" m_isStatic=\"false\" m_collisionGroup=\"3\"/>\n"
            << "  </GameObjectComposition>\n";
      }
      out << "</Space>\n";
      return p;
    }();
    return path;
  }

  void BM_XMLFile_LoadAndConvert(benchmark::State& state)
  {
    // Fetched ahead of the loop so that generating the level stays out of the timing.
    const std::string& path = LevelPath();
    for (auto _ : state)
    {
      Glimmerfen::XMLFile* file = GF_NEW(Glimmerfen::XMLFile)(path.c_str());
      benchmark::DoNotOptimize(file->GetRoot());
      // Deleting inside the loop puts the tree's teardown in the measured time, as the destructor
      // of the local TiXmlDocument does for the parser-alone benchmark.
      GF_DELETE(file);
    }
  }
  BENCHMARK(BM_XMLFile_LoadAndConvert)->Unit(benchmark::kMicrosecond);

  void BM_TinyXml_LoadOnly(benchmark::State& state)
  {
    const std::string& path = LevelPath();
    for (auto _ : state)
    {
      TiXmlDocument document;
      benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
      benchmark::DoNotOptimize(document.RootElement());
    }
  }
  BENCHMARK(BM_TinyXml_LoadOnly)->Unit(benchmark::kMicrosecond);

  // Walking the converted tree, as the factory does for every build from a cached document:
  // both sides reach every attribute of every component and read its name and value.
  void BM_XMLNode_WalkByIndex(benchmark::State& state)
  {
    // Loaded once before the loop, so what is timed is the walk and not the parse.
    Glimmerfen::XMLFile file(LevelPath().c_str());
    for (auto _ : state)
    {
      unsigned attributes = 0;
      std::size_t text = 0;
      const Glimmerfen::XMLNode* root = file.GetRoot();
      for (unsigned i = 0; i < root->GetChildCount(); ++i)
      {
        const Glimmerfen::XMLNode* object = root->GetChild(i);
        for (unsigned j = 0; j < object->GetChildCount(); ++j)
        {
          const Glimmerfen::XMLNode* component = object->GetChild(j);
          for (unsigned k = 0; k < component->GetAttributeCount(); ++k)
          {
            const Glimmerfen::XMLAttribute* a = component->GetAttribute(k);
            ++attributes;
            // Reading the first byte makes the walk touch the characters and not just the
            // pointers. The casts keep bytes above 127 from being added as negative numbers where
            // char is signed; an empty string adds its terminator, 0.
            text += static_cast<unsigned char>(a->name.GetCString()[0]) + static_cast<unsigned char>(a->value.GetCString()[0]);
          }
        }
      }
      // Without a use of the two totals the compiler could drop the whole walk.
      benchmark::DoNotOptimize(attributes);
      benchmark::DoNotOptimize(text);
    }
  }
  BENCHMARK(BM_XMLNode_WalkByIndex)->Unit(benchmark::kMicrosecond);

  void BM_TinyXml_Walk(benchmark::State& state)
  {
    TiXmlDocument document;
    document.LoadFile(LevelPath().c_str());
    for (auto _ : state)
    {
      unsigned attributes = 0;
      std::size_t text = 0;
      // Follows sibling links where the other walk asks for children by index. Both start below
      // the root and skip the objects' own attributes, so the totals cover the same components.
      // RootElement is null if the load failed, so the walk depends on a readable file.
      for (const TiXmlElement* object = document.RootElement()->FirstChildElement(); object;
           object = object->NextSiblingElement())
        for (const TiXmlElement* component = object->FirstChildElement(); component;
             component = component->NextSiblingElement())
          for (const TiXmlAttribute* a = component->FirstAttribute(); a; a = a->Next())
          {
            ++attributes;
            text += static_cast<unsigned char>(a->Name()[0]) + static_cast<unsigned char>(a->Value()[0]);
          }
      benchmark::DoNotOptimize(attributes);
      benchmark::DoNotOptimize(text);
    }
  }
  BENCHMARK(BM_TinyXml_Walk)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
