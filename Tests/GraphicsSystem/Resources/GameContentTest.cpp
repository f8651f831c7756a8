// The content generator's files, read back by the engine's readers: what the game asks for by
// name loads with the counts and layout the generator meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GameContent.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  // Fixture that fills the temporary resource root with the full generated content before the
  // engine starts, so each test asks for a file by name and gets what the real reader made of it.
  // A test that fails here points at the generator, the reader or a disagreement between the two.
  class GeneratedContent : public GraphicsFixture
  {
  protected:
    void SetUp() override
    {
      GraphicsFixture::SetUp();
      // A failed write ends SetUp here, so Start is not reached and gtest skips the test body.
      ASSERT_TRUE(Content::WriteGameContent(m_root.string()));
      Start();
    }
    // The cast is unchecked, so the name must be that of a mesh; callers test the result for null
    // before using it.
    MeshResource* Mesh(const char* name) { return static_cast<MeshResource*>(Get("Mesh", name)); }
  };

  TEST_F(GeneratedContent, EveryModelLoadsWithItsCountsAndLayout)
  {
    struct Case
    {
      const char* name;
      uint32_t vertices;
      uint32_t indices;
      uint32_t stride;
      float extent;  // 50 where the format gives none
    };
    // The sphere is a 32 by 16 grid whose last column and row have vertices of their own: 33 * 17
    // = 561 vertices, and two triangles per cell give 3072 indices. A stride of 56 is fourteen
    // floats; only the skinned arm has 88.
    const Case cases[] = {
        {"sphere2.mesh", 33 * 17, 32 * 16 * 6, 56, 1.0f}, {"cube.mesh", 24, 36, 56, 0.5f},
        {"plane.mesh", 4, 6, 56, 1.0f},                   {"quad.mesh", 4, 6, 56, 0.5f},
        {"arm.mesh", 7 * 4, 6 * 4 * 6, 88, 3.0f},         {"pyramid.txt", 12, 12, 56, 50.0f},
        {"column.bin", 24, 36, 56, 50.0f},
    };
    for (const Case& c : cases)
    {
      MeshResource* mesh = Mesh(c.name);
      ASSERT_NE(mesh, nullptr) << c.name;
      EXPECT_EQ(mesh->m_vertexCount, c.vertices) << c.name;
      EXPECT_EQ(mesh->m_indexCount, c.indices) << c.name;
      EXPECT_EQ(mesh->m_stride, c.stride) << c.name;
      // Only the largest of the three axes is compared, which lets flat and long models share one
      // number per row.
      EXPECT_NEAR(std::max({mesh->m_extents.x, mesh->m_extents.y, mesh->m_extents.z}), c.extent, 1e-5f) << c.name;
    }
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(GeneratedContent, TheSkyDomeSphereIsAUnitSphereWithOutwardNormalsAndTangents)
  {
    MeshResource* sphere = Mesh("sphere2.mesh");
    ASSERT_NE(sphere, nullptr);
    for (uint32_t i = 0; i < sphere->m_vertexCount; ++i)
    {
      Vertex v;
      std::memcpy(&v, sphere->VertexBytes(i), sizeof(v));
      const float length = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] + v.position[2] * v.position[2]);
      EXPECT_NEAR(length, 1.0f, 1e-5f) << i;
      // The position has length 1, so for a unit normal a dot product of 1 means both point the
      // same way; an inward normal would give -1.
      EXPECT_NEAR(v.normal[0] * v.position[0] + v.normal[1] * v.position[1] + v.normal[2] * v.position[2], 1.0f, 1e-5f) << i;
      EXPECT_NEAR(v.extra1[0] * v.normal[0] + v.extra1[1] * v.normal[1] + v.extra1[2] * v.normal[2], 0.0f, 1e-5f) << i;
    }
    // Every triangle winds counter-clockwise seen from outside: its normal points away from the centre.
    for (uint32_t t = 0; t < sphere->m_triangleCount; ++t)
    {
      // The copy takes the first 12 bytes of each vertex, which relies on the position being the
      // first member.
      float p[3][3];
      for (int k = 0; k < 3; ++k)
        std::memcpy(p[k], sphere->VertexBytes(sphere->m_indices[3 * t + k]), sizeof(p[k]));
      const float e[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
      const float f[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
      // The cross product of two edges from the same corner; swapping two indices of the triangle
      // would flip its sign.
      const float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
      const float area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (area < 1e-7f)
        continue;  // the pole rows repeat one point
      // This sum is three times the centroid, left undivided because only the sign of the dot
      // product matters.
      const float centre[3] = {p[0][0] + p[1][0] + p[2][0], p[0][1] + p[1][1] + p[2][1], p[0][2] + p[1][2] + p[2][2]};
      EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f) << "triangle " << t;
    }
  }

  TEST_F(GeneratedContent, TheArmSkeletonAndItsAnimationsFitEachOther)
  {
    auto* skeleton = static_cast<SkeletonResource*>(Get("SkeletonResource", "arm.skel"));
    auto* wave = static_cast<AnimationResource*>(Get("AnimationResource", "arm_wave.anim"));
    auto* idle = static_cast<AnimationResource*>(Get("AnimationResource", "arm_idle.anim"));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(idle, nullptr);
    // Fatal on a mismatch, because the loop below indexes three bones.
    ASSERT_EQ(skeleton->m_bones.size(), 3u);
    EXPECT_EQ(wave->m_tracks.size(), 3u);
    EXPECT_EQ(idle->m_tracks.size(), 3u);
    EXPECT_FLOAT_EQ(wave->m_duration, 2.0f);
    EXPECT_EQ(wave->m_animationName, HashString("arm_wave"));
    for (unsigned i = 0; i < 3; ++i)
    {
      // The bones form a single chain: bone 0 has parent -1, bone 1 has 0 and bone 2 has 1.
      EXPECT_EQ(skeleton->m_bones[i].parent, static_cast<int>(i) - 1);
      EXPECT_FLOAT_EQ(skeleton->m_bones[i].bindPosition.y + skeleton->m_bones[i].inverseBindPosition.y, 0.0f);
      const auto& track = wave->m_tracks[i];
      // Starting at 1 lets a track with a single key pass; the strict comparison rejects two keys
      // at the same time.
      for (size_t k = 1; k < track.size(); ++k)
        EXPECT_LT(track[k - 1].time, track[k].time) << "keys in time order";
    }
    // Each arm vertex is skinned to one of the three bones with its whole weight.
    MeshResource* arm = Mesh("arm.mesh");
    ASSERT_NE(arm, nullptr);
    for (uint32_t i = 0; i < arm->m_vertexCount; ++i)
    {
      SkinnedVertex v;
      std::memcpy(&v, arm->VertexBytes(i), sizeof(v));
      EXPECT_FLOAT_EQ(v.weights[0], 1.0f) << i;
      EXPECT_LT(v.indices[0], 3u) << i;
    }
  }
}
