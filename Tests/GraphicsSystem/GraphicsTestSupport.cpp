/*
 * Builds and takes down the temporary resource tree that graphics tests run on. SetUp makes an
 * empty folder, the Write methods fill it, and Start puts a ResourceManager and a Factory on top.
 * ChangeAndReload then feeds changes in through the scripted watch, and TearDown undoes it all in
 * reverse, deleting the folder last.
 */
#include "GraphicsTestSupport.h"

#include <random>

#include "Core/ResourceBase.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    // Keeps folder names apart within one process, beside the random number.
    int s_fixtureCount = 0;
  }

  void GraphicsFixture::SetUp()
  {
    DeviceFixture::SetUp();
    m_root = std::filesystem::temp_directory_path() /
             ("gf-graphics-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++s_fixtureCount));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }

  void GraphicsFixture::Start()
  {
    m_resources = GF_NEW(ResourceManager)(m_root.string() + "/");
    auto watch = std::make_unique<ScriptedWatch>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty; the manager
    // owns the watch from then on.
    m_watch = watch.get();
    m_resources->SetDirectoryWatch(std::move(watch));
    m_resources->SetTimeStepSource([] { return 0.25f; });
    PublishedSuperSystem<ResourceManager>::Publish(m_resources);
    RegisterGraphicsResourceFactories(*m_resources);
    m_factory = GF_NEW(Factory)();
    m_factory->SetResourceManager(m_resources);
    m_level = m_factory->CreateSpace("LevelSpace");
  }

  void GraphicsFixture::TearDown()
  {
    // The Core first: its systems may still hold resources of the tree.
    ShutDownCore();
    if (m_factory)
    {
      m_factory->MarkSpaceForDeletion(m_level);
      m_factory->DestroyMarkedObjects();
      GF_DELETE(m_factory);
    }
    // Start()'s manager; the Core destroyed the one it was given.
    if (m_resources)
    {
      // Unpublished before it is deleted, so that no lookup can reach a dead manager.
      UnpublishSuperSystem(m_resources);
      GF_DELETE(m_resources);
    }
    DeviceFixture::TearDown();
    std::filesystem::remove_all(m_root);
  }

  void GraphicsFixture::Write(const std::string& name, const std::vector<uint8_t>& bytes)
  {
    ASSERT_TRUE(Content::SaveFile(PathOf(name), bytes)) << name;
  }

  void GraphicsFixture::Write(const std::string& name, const std::string& text)
  {
    ASSERT_TRUE(Content::SaveFile(PathOf(name), text)) << name;
  }

  void GraphicsFixture::ChangeAndReload(const std::string& name)
  {
    m_watch->m_changed.push_back(PathOf(name));
    // Three frames of 0.25 s give the manager 0.75 s; Poll hands the change over once and empties
    // the list.
    for (int frame = 0; frame < 3; ++frame)
    {
      m_resources->Update(nullptr);
      m_resources->EndOfFrame();
    }
  }

  ResourceBase* GraphicsFixture::Get(const char* type, const char* name)
  {
    return m_resources->GetResource(HashString(type), HashString(name));
  }

}
