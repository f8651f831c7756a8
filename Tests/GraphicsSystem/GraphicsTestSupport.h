#pragma once
// The fixture of the graphics tests, in two ways to start:
// - Start(): a resource tree in a temporary folder (files written by the test with the content
//   writers), a published ResourceManager with the graphics resource factories and a watch the
//   test drives, and a Factory with "LevelSpace";
// - StartGraphics(): the device fixture's Core with a ResourceManager on a resource tree of the
//   test's and a GraphicsSuperSystem, on the recording back-end unless the test asks for GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentFormats.h"
#include "Core/Factory.h"
// The device fixture, DrawLog, the probe render system, DescOf and JournalCount.
#include "Device/DeviceTestSupport.h"
#include "Platform/Os.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;

  // Change records the test hands to the ResourceManager.
  class ScriptedWatch : public Platform::DirectoryWatch
  {
  public:
    std::vector<std::string> Poll() override { return std::exchange(m_changed, {}); }
    std::vector<std::string> m_changed;
  };

  class GraphicsFixture : public DeviceFixture
  {
  protected:
    // The device fixture's, and a fresh temporary folder for the resource tree.
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the resource root before the tree is scanned (call before Start) or to
    // replace one afterwards.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes);
    void Write(const std::string& name, const std::string& text);
    std::string PathOf(const std::string& name) const { return (m_root / name).string(); }
    // Scans the tree and publishes the ResourceManager; the factories are registered.
    void Start();
    // Tells the ResourceManager the file changed and runs frames of 0.25 s until it is reloaded.
    void ChangeAndReload(const std::string& name);
    ResourceBase* Get(const char* type, const char* name);

    std::filesystem::path m_root;
    ScriptedWatch* m_watch = nullptr;
    Factory* m_factory = nullptr;
    ObjectHandle m_level;
  };

}
