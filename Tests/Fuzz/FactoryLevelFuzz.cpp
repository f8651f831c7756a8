// A level document of any bytes, built through the Factory into "LevelSpace" of a Core with the
// game's reflected types, run for one frame and shut down again. Each input gets a Core of its
// own, since the Factory reads a document only once.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Core/Core.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/FramePacing.h"
#include "Core/InterpolationSystem.h"
#include "Core/ResourceManager.h"
#include "Core/WinGameClock.h"
#include "Meta/MetaData.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaType.h"
#include "Meta/Variant.h"
#include "Scripting/PythonInterpreter.h"
#include "Support/FuzzSupport.h"
#include "Torvane/MetaList.h"
#include "Utilities/Allocator.h"

using namespace Glimmerfen;

namespace
{
  struct NoWait final : FrameWait
  {
    void Wait(double) override {}
  };

  template <typename T>
  void Publish(T* system)
  {
    if (MetaData* meta = GetMeta<T>())
      meta->InstanceToHandle(system);
  }

  int64_t g_ticks = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GfFuzz::SetUpOnce();
  static bool registered = false;
  if (!registered)
  {
    registered = true;
    Python::StartInterpreter();
    RegisterMetaTypes(GetMetaList());
  }
  const std::string path = GfFuzz::WriteInput("gf-fuzz-level", "Resources/Fuzz.xml", data, size);
  const std::string root = std::filesystem::path(path).parent_path().string() + "/";

  static NoWait wait;
  Core* core = GF_NEW(Core)();
  WinGameClock* clock = GF_NEW(WinGameClock)(
    WinGameClock::Counter{[] { return g_ticks += 16'666'667; }, [] { return int64_t{1000000000}; }});
  clock->Initialize();
  core->SetGameClock(clock);
  core->SetFrameWait(&wait);
  ResourceManager* resources = GF_NEW(ResourceManager)(root);
  resources->SetDirectoryWatch(nullptr);
  core->GetDataBank()->SetDatum("ResourceManager", VariantRef::OfObject(resources));
  Factory* factory = GF_NEW(Factory)();
  factory->SetResourceManager(resources);
  InterpolationSystem* interpolation = GF_NEW(InterpolationSystem)();
  Publish(factory);
  Publish(resources);
  Publish(interpolation);
  core->AddSuperSystem(factory);
  core->AddSuperSystem(resources);
  core->AddSuperSystem(interpolation);

  const ObjectHandle level = factory->CreateSpace("LevelSpace");
  core->SetActiveSpace(level);
  factory->BuildFromFile("Fuzz.xml", level);
  core->Run();
  core->ShutDown();
  GfFuzz::ForgetReports();
  return 0;
}
