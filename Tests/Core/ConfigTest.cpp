/*
 * Checks the configuration components that the factory builds from a document: the values they
 * start with, the values they read and the type codes they carry. These tests create a
 * configuration object in m_level and fetch its components by type with Get. The last test creates
 * no object and looks only at the metadata of GameObjectComposition.
 */
#include <gtest/gtest.h>

#include "Core/AudioConfig.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/WindowConfig.h"
#include "FactoryTestSupport.h"
#include "Meta/PropertyHolder.h"
#include "Support/GfTest.h"

namespace FactoryTest
{
  using ConfigTest = Built;

  TEST_F(ConfigTest, KeysMissingFromTheDocumentKeepTheirDefaults)
  {
    const ObjectHandle config = m_factory->CreateGameObject("OnlyStartLevel.xml", m_level);
    const WindowConfig* window = Get<WindowConfig>(config);
    const GraphicsConfig* graphics = Get<GraphicsConfig>(config);
    const GlobalConfig* global = Get<GlobalConfig>(config);
    const AudioConfig* audio = Get<AudioConfig>(config);
    // A missing component has to end the test here, because the checks below read straight through
    // all four pointers.
    ASSERT_TRUE(window && graphics && global && audio);
    EXPECT_EQ(global->startLevel, HashString("TestLevel.xml"));
    // An unset title is this visible text, not an empty string.
    EXPECT_EQ(window->title, HashString("Uninitialized!"));
    EXPECT_EQ(window->width, 800);
    EXPECT_EQ(window->height, 600);
    EXPECT_FALSE(window->maxSize);
    EXPECT_EQ(window->windowHandle, 0u);
    EXPECT_FALSE(graphics->fullscreen);
    EXPECT_TRUE(graphics->vSyncOn);
    EXPECT_FLOAT_EQ(graphics->screenNear, 0.1f);
    EXPECT_FLOAT_EQ(graphics->screenDepth, 1000.0f);
    EXPECT_EQ(graphics->shadowQuality, 3u);
    EXPECT_TRUE(graphics->renderDOF);
    EXPECT_TRUE(graphics->enableHDR);
    EXPECT_FALSE(graphics->debugMode);
    EXPECT_FALSE(global->startUpScript.HasText());
    EXPECT_FALSE(global->showSplashScreens);
    EXPECT_FALSE(audio->muteSound);
    EXPECT_FALSE(audio->muteMusic);
  }

  TEST_F(ConfigTest, TheDocumentsKeysAreRead)
  {
    const ObjectHandle config = m_factory->CreateGameObject("GameCoreConfig.xml", m_level);
    const WindowConfig* window = Get<WindowConfig>(config);
    const GraphicsConfig* graphics = Get<GraphicsConfig>(config);
    const GlobalConfig* global = Get<GlobalConfig>(config);
    const AudioConfig* audio = Get<AudioConfig>(config);
    ASSERT_TRUE(window && graphics && global && audio);
    // The values differ from the defaults checked above, so a key that was skipped would show:
    // width 1280 against 800, shadow quality 2 against 3, vertical sync off against on.
    EXPECT_EQ(window->title, HashString("Torvane"));
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);
    EXPECT_FALSE(graphics->vSyncOn);
    EXPECT_EQ(graphics->shadowQuality, 2u);
    EXPECT_FLOAT_EQ(graphics->screenNear, 0.5f);
    EXPECT_EQ(global->startUpScript, HashString("StartUp.py"));
    EXPECT_TRUE(global->showSplashScreens);
    EXPECT_TRUE(audio->muteSound);
    // The one value here equal to its default. With muteSound true, it shows that the two flags
    // are read separately.
    EXPECT_FALSE(audio->muteMusic);
  }

  TEST_F(ConfigTest, EachComponentHasItsTypeCode)
  {
    const ObjectHandle config = m_factory->CreateGameObject("OnlyStartLevel.xml", m_level);
    EXPECT_EQ(Get<WindowConfig>(config)->GetTypeCode(), FourCC("wndw"));
    EXPECT_EQ(Get<GraphicsConfig>(config)->GetTypeCode(), FourCC("grfg"));
    EXPECT_EQ(Get<GlobalConfig>(config)->GetTypeCode(), FourCC("glbl"));
    EXPECT_EQ(Get<AudioConfig>(config)->GetTypeCode(), FourCC("adcf"));
    // The same code as a plain number, which fixes the byte order too: 'w' 0x77, 'n' 0x6E, 'd'
    // 0x64, 'w' 0x77.
    EXPECT_EQ(Get<WindowConfig>(config)->GetTypeCode(), 0x776E6477u);
  }

  TEST_F(ConfigTest, ScriptsReachEachComponentAsAPropertyOfTheObject)
  {
    const MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>();
    for (const char* name : {"WindowConfig", "GraphicsConfig", "GlobalConfig", "AudioConfig", "Transform"})
    {
      const Meta::MemberRecord* member = goc->GetMember(name);
      // Stops at the first name without a member, since the next line reads through the pointer.
      ASSERT_NE(member, nullptr) << name;
      EXPECT_EQ(member->m_memberKind, Meta::MemberProperty) << name;
    }
  }
}
