// The tables of targets and samplers by name.
#include <algorithm>

#include "GraphicsTestSupport.h"

#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "Support/GfTest.h"

namespace
{
  using namespace GraphicsTest;

  class RenderTargetManagerTest : public GraphicsFixture
  {
  };

  // The manager is static, so the test walks one shared state through its life: released,
  // initialised, bank destroyed, initialised again, released.
  TEST_F(RenderTargetManagerTest, NamesKeepTheirFirstEntryAndMissesAddNothing)
  {
    // Releasing first gives a known start: with no tables to search, the lookup below must report
    // at level 1 instead of just missing.
    RenderTargetManager::Release();
    RenderTargetManager::GetTarget(HashString("glow"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::RenderTargetManager", "RenderTargetManager not initialized"));
    RenderTargetManager::Init();
    RenderTarget first, second;
    DepthTarget depth, other;
    EXPECT_EQ(nullptr, RenderTargetManager::GetTarget(HashString("glow")));
    EXPECT_TRUE(GfTest::TakeReports().empty()) << "a miss reports nothing";
    // A miss does not hold the name: adding it afterwards works.
    RenderTargetManager::AddTarget(HashString("glow"), &first);
    EXPECT_EQ(&first, RenderTargetManager::GetTarget(HashString("glow")));
    // AddTarget never replaces a held name, so the lookup still gives &first.
    RenderTargetManager::AddTarget(HashString("glow"), &second);
    EXPECT_EQ(&first, RenderTargetManager::GetTarget(HashString("glow")));
    RenderTargetManager::AddTarget(HashString("maindepth"), &depth);
    RenderTargetManager::AddTarget(HashString("maindepth"), &other);
    EXPECT_EQ(&depth, RenderTargetManager::GetDepthTarget(HashString("maindepth")));
    // SetDepthTarget does overwrite, where AddTarget with the same name left &depth in place.
    RenderTargetManager::SetDepthTarget(HashString("maindepth"), &other);
    EXPECT_EQ(&other, RenderTargetManager::GetDepthTarget(HashString("maindepth")));

    RenderTargetManager::DestroyBank();
    EXPECT_EQ(nullptr, RenderTargetManager::GetTarget(HashString("glow")));
    EXPECT_EQ(&other, RenderTargetManager::GetDepthTarget(HashString("maindepth"))) << "depth entries stay";

    // A second Init reports, but still leaves empty tables: the depth entry that outlived
    // DestroyBank is gone.
    RenderTargetManager::Init();
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::RenderTargetManager::Init", "already initialized"));
    EXPECT_EQ(nullptr, RenderTargetManager::GetDepthTarget(HashString("maindepth")));
    // The tables hold the addresses of this test's locals, so they are released before those go
    // out of scope.
    RenderTargetManager::Release();
  }

  TEST_F(RenderTargetManagerTest, TheFixedNamesHashApart)
  {
    // Lookups go by hash, and an add under a held name is ignored, so two names with one hash in
    // the same table would silently share the first entry.
    const char* names[] = {"backbuffer", "normalspec", "lighting", "glow", "glowblur", "hdr", "frame", "blur",
                           "luminance", "maindepth", "shadow1024", "shadow2048", "shadow4096", "linear", "point",
                           "shadowsamp", "linearWrap"};
    std::vector<uint32_t> hashes;
    for (const char* name : names)
      hashes.push_back(HashString(name).GetHash());
    // Sorting brings equal hashes side by side, so one adjacent_find compares all 17 names.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(hashes.end(), std::adjacent_find(hashes.begin(), hashes.end()));
  }

  TEST_F(RenderTargetManagerTest, ASamplerNameAddedTwiceKeepsTheFirstSampler)
  {
    StartGraphics(64, 48);
    SamplerBank* bank = SamplerBank::Get();
    Gpu::ID3D11SamplerState* linear = bank->GetSampler(HashString("linear"));
    ASSERT_NE(nullptr, linear);
    // The repeated add must neither make a new sampler nor alter the old one, so both the pointer
    // and the filter are checked.
    bank->AddSampler(HashString("linear"), 1, 0);
    EXPECT_EQ(linear, bank->GetSampler(HashString("linear")));
    EXPECT_EQ(Gpu::D3D11_FILTER_MIN_MAG_MIP_LINEAR, linear->StateDesc().Filter);
    EXPECT_EQ(nullptr, bank->GetSampler(HashString("missing")));
    const Gpu::D3D11_SAMPLER_DESC& shadow = bank->GetSampler(HashString("shadowsamp"))->StateDesc();
    EXPECT_EQ(Gpu::D3D11_FILTER_MIN_MAG_MIP_POINT, shadow.Filter);
    EXPECT_EQ(Gpu::D3D11_COMPARISON_LESS, shadow.ComparisonFunc);
    EXPECT_EQ(16u, shadow.MaxAnisotropy);
    EXPECT_EQ(Gpu::D3D11_FLOAT32_MAX, shadow.MaxLOD);
  }
}
