// The quads the renderer builds on the CPU: six vertices per particle facing the eye, in the
// corner order the index buffer draws, with each layer's scrolled and tiled coordinates and the
// particle's colour; empty slots stay zero; no particle gives NaN, wherever it sits.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Particles/ParticleRenderer.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;

  namespace
  {
    void ExpectPosition(const ParticleVertex& v, float x, float y, float z)
    {
      EXPECT_NEAR(v.position[0], x, 1e-5f);
      EXPECT_NEAR(v.position[1], y, 1e-5f);
      EXPECT_NEAR(v.position[2], z, 1e-5f);
    }
  }

  TEST(ParticleRenderer, AParticleAheadOfTheEyeGivesTwoTrianglesFacingIt)
  {
    ParticleRenderer renderer;
    renderer.Initialize(3, "", "a.png", "", "");
    EXPECT_EQ(renderer.GetShaderFile(), "ParticleShader.hlsl");
    ASSERT_EQ(renderer.GetVertexCount(), 18u);
    ParticleList list;
    Particle& p = list.AddToHead();
    p.position = Vector3(0.0f, 0.0f, 5.0f);
    p.size = 1.0f;
    p.colour = GfColor(0.25f, 0.5f, 0.75f, 1.0f);
    p.layers[0].startU = 0.25f;
    p.layers[0].startV = 0.5f;
    p.layers[0].tiling = 2.0f;
    renderer.BuildVertices(list, Vector3(0.0f, 0.0f, 0.0f));
    const ParticleVertex* v = renderer.GetVertices();
    // Facing along +z from the eye: right (1, 0, 0), up (0, 1, 0); corners k1, k2, k4, k4, k2, k3.
    const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const float baseUv[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 6; ++i)
    {
      SCOPED_TRACE(i);
      ExpectPosition(v[i], corners[i][0], corners[i][1], 5.0f);
      EXPECT_FLOAT_EQ(v[i].uv[0][0], 0.25f + baseUv[i][0] * 2.0f);
      EXPECT_FLOAT_EQ(v[i].uv[0][1], 0.5f + baseUv[i][1] * 2.0f);
      EXPECT_FLOAT_EQ(v[i].uv[1][0], baseUv[i][0]);  // an untouched layer: tiling 1, no offset
      EXPECT_FLOAT_EQ(v[i].colour[1], 0.5f);
      EXPECT_FLOAT_EQ(v[i].colour[3], 1.0f);
    }
    for (uint32_t i = 6; i < renderer.GetVertexCount(); ++i)
    {
      EXPECT_EQ(v[i].position[0], 0.0f);
      EXPECT_EQ(v[i].colour[3], 0.0f);
    }
  }

  TEST(ParticleRenderer, TheTurnRotatesTheCornersAboutTheViewingAxis)
  {
    ParticleRenderer renderer;
    renderer.Resize(1);
    ParticleList list;
    Particle& p = list.AddToHead();
    p.position = Vector3(0.0f, 0.0f, 5.0f);
    p.size = 1.0f;
    p.rotation = 1.5707964f;
    renderer.BuildVertices(list, Vector3(0.0f, 0.0f, 0.0f));
    // A quarter turn takes the lower-left corner k1 to the lower right.
    ExpectPosition(renderer.GetVertices()[0], 1.0f, -1.0f, 5.0f);
  }

  TEST(ParticleRenderer, EveryBuildStartsFromZeroSoDeadParticlesLeaveNoQuad)
  {
    ParticleRenderer renderer;
    renderer.Resize(2);
    ParticleList list;
    for (int i = 0; i < 2; ++i)
    {
      Particle& p = list.AddToHead();
      p.position = Vector3(1.0f, 2.0f, 5.0f + i);
      p.size = 0.5f;
      p.colour = GfColor(1, 1, 1, 1);
    }
    renderer.BuildVertices(list, Vector3());
    EXPECT_NE(renderer.GetVertices()[6].colour[0], 0.0f);
    list.Remove(list.Head());
    renderer.BuildVertices(list, Vector3());
    EXPECT_NE(renderer.GetVertices()[0].colour[0], 0.0f);
    for (int i = 6; i < 12; ++i)
      EXPECT_EQ(renderer.GetVertices()[i].colour[0], 0.0f);
  }

  TEST(ParticleRenderer, ParticlesAtTheEyeOrStraightAboveItStillGiveFiniteQuads)
  {
    ParticleRenderer renderer;
    renderer.Resize(2);
    ParticleList list;
    Particle& atEye = list.AddToHead();
    atEye.position = Vector3(1.0f, 1.0f, 1.0f);
    atEye.size = 1.0f;
    Particle& above = list.AddToHead();
    above.position = Vector3(1.0f, 6.0f, 1.0f);
    above.size = 1.0f;
    renderer.BuildVertices(list, Vector3(1.0f, 1.0f, 1.0f));
    for (uint32_t i = 0; i < renderer.GetVertexCount(); ++i)
      for (float c : renderer.GetVertices()[i].position)
        ASSERT_TRUE(std::isfinite(c)) << "vertex " << i;
    // Each still spans its size.
    const ParticleVertex* v = renderer.GetVertices();
    EXPECT_GT(std::fabs(v[0].position[0] - v[5].position[0]) + std::fabs(v[0].position[2] - v[5].position[2]), 1.0f);
  }

  TEST(ParticleRenderer, ResizingReplacesTheVerticesAndAZeroCapacityHasNone)
  {
    ParticleRenderer renderer;
    renderer.Resize(4);
    EXPECT_EQ(renderer.GetCapacity(), 4u);
    renderer.Resize(0);
    EXPECT_EQ(renderer.GetVertexCount(), 0u);
    EXPECT_EQ(renderer.GetVertices(), nullptr);
    ParticleList list;
    list.AddToHead().size = 1.0f;
    renderer.BuildVertices(list, Vector3());  // nothing to write into, and nothing written
    EXPECT_EQ(renderer.GetVertices(), nullptr);
  }
}
