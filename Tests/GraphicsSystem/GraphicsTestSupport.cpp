#include "GraphicsTestSupport.h"

#include <random>

#include "Core/AudioConfig.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/GameObjectComposition.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/Transform.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Math/Vector3.h"
#include "Core/CoreTypes.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Variant.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), GraphicsTypes()});
      return kTypes;
    }

    int s_fixtureCount = 0;
  }

  void GraphicsFixture::SetUp()
  {
    RegisterMetaTypes(Types());
    m_root = std::filesystem::temp_directory_path() /
             ("gf-graphics-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++s_fixtureCount));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }

  void GraphicsFixture::Start()
  {
    m_resources = GF_NEW(ResourceManager)(m_root.string() + "/");
    auto watch = std::make_unique<ScriptedWatch>();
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
    if (m_factory)
    {
      m_factory->MarkSpaceForDeletion(m_level);
      m_factory->DestroyMarkedObjects();
      GF_DELETE(m_factory);
    }
    if (m_resources)
    {
      UnpublishSuperSystem(m_resources);
      GF_DELETE(m_resources);
    }
    ReleaseMetaTypes();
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
