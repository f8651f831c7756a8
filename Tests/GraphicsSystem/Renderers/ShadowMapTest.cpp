// The scene's geometry without a GPU: the camera slice the shadow map covers, the light's view
// and its fit around the slice, the sky's world matrix, and the billboard's facing.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphicsSystem/Renderers/ForwardTechnique.h"
#include "GraphicsSystem/Renderers/ShadowMap.h"
#include "GraphicsSystem/Renderers/SkyDome.h"

namespace
{
  using namespace Glimmerfen;
  using namespace D3dx;

  D3DXVECTOR3 Through(const D3DXMATRIX& m, const Vector3& v)
  {
    const D3DXVECTOR3 in{v.x, v.y, v.z};
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
  }

  bool Finite(const D3DXMATRIX& m)
  {
    for (const auto& row : m.m)
      for (float v : row)
        if (!std::isfinite(v))
          return false;
    return true;
  }

  TEST(ShadowFrustumSliceTest, TheSliceLiesAlongTheNegatedForwardAxis)
  {
    const ShadowFrustumSlice slice(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), 0.1f,
                                   250.0f, 4.0f / 3.0f);
    const float farHeight = 2.0f * std::tan(3.14159265f / 8.0f) * 250.0f, farWidth = farHeight * 4.0f / 3.0f;
    EXPECT_NEAR(slice.corners[0].x, -farWidth / 2, 1e-2f);
    EXPECT_NEAR(slice.corners[0].y, farHeight / 2, 1e-2f);
    EXPECT_NEAR(slice.corners[0].z, -250.0f, 1e-3f);
    EXPECT_NEAR(slice.corners[3].x, farWidth / 2, 1e-2f);
    EXPECT_NEAR(slice.corners[3].y, -farHeight / 2, 1e-2f);
    EXPECT_NEAR(slice.corners[4].z, -0.1f, 1e-5f);
    const Vector3 centre = slice.Centre();
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.z, -(250.0f + 0.1f) / 2, 1e-3f);
  }

  TEST(ShadowMapTest, TheFitHoldsTheSliceAndCastersBetweenItAndTheLight)
  {
    const ShadowFrustumSlice slice(Vector3(0, -12, 5), Vector3(1, 0, 0), Vector3(0, 0.2f, 0.98f),
                                   Vector3(0, -0.98f, 0.2f), 0.1f, 250.0f, 4.0f / 3.0f);
    ShadowMap map;
    const Vector3 direction(-0.4f, 0.5f, -0.77f);
    ASSERT_TRUE(map.SetLightView(direction, slice.Centre(), 1000.0f));
    ASSERT_TRUE(map.FitToCorners(slice.corners));
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &map.GetLightView(), &map.GetLightProjection());
    for (const Vector3& corner : slice.corners)
    {
      const D3DXVECTOR3 p = Through(viewProjection, corner);
      EXPECT_TRUE(p.x >= -1.0001f && p.x <= 1.0001f && p.y >= -1.0001f && p.y <= 1.0001f) << p.x << " " << p.y;
      EXPECT_TRUE(p.z >= -0.0001f && p.z <= 1.0001f) << p.z;
    }
    // A caster 50 units towards the light from the slice's centre still lands in the map's depth.
    const float length = std::sqrt(0.4f * 0.4f + 0.5f * 0.5f + 0.77f * 0.77f);
    const Vector3 centre = slice.Centre();
    const Vector3 caster(centre.x - 50 * direction.x / length, centre.y - 50 * direction.y / length,
                         centre.z - 50 * direction.z / length);
    const D3DXVECTOR3 p = Through(viewProjection, caster);
    EXPECT_TRUE(p.z >= 0.0f && p.z <= 1.0f) << p.z;
  }

  TEST(ShadowMapTest, ASunStraightDownStillGivesAView)
  {
    ShadowMap map;
    ASSERT_TRUE(map.SetLightView(Vector3(0, 0, -1), Vector3(0, 0, 0), 100.0f));
    EXPECT_TRUE(Finite(map.GetLightView()));
    // Looking down, the view's forward axis is world -z.
    EXPECT_NEAR(map.GetLightView()._33, -1.0f, 1e-5f);
  }

  TEST(ShadowMapTest, DegenerateInputGivesNoShadowVolume)
  {
    ShadowMap map;
    EXPECT_FALSE(map.SetLightView(Vector3(0, 0, 0), Vector3(1, 2, 3), 100.0f));
    ASSERT_TRUE(map.SetLightView(Vector3(0.3f, 0.2f, -1), Vector3(0, 0, 0), 100.0f));
    std::array<Vector3, 8> point;
    point.fill(Vector3(1, 1, 1));
    EXPECT_FALSE(map.FitToCorners(point));
  }

  TEST(SkyDomeTest, TheSkyIsCentredOnTheEyeAndDoesNotTurnWithIt)
  {
    const D3DXMATRIX a = SkyDome::WorldMatrix(Vector3(3, -4, 5)), b = SkyDome::WorldMatrix(Vector3(-7, 1, 0.5f));
    EXPECT_FLOAT_EQ(a._41, 3.0f);
    EXPECT_FLOAT_EQ(a._42, -4.0f);
    EXPECT_FLOAT_EQ(a._43, 5.0f);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        EXPECT_FLOAT_EQ(a.m[row][column], b.m[row][column]);
    // Half a turn about x, doubled: the sphere's +z pole points down, its +y axis too.
    EXPECT_NEAR(a._33, -2.0f, 1e-5f);
    EXPECT_NEAR(a._22, -2.0f, 1e-5f);
    EXPECT_NEAR(a._11, 2.0f, 1e-5f);
  }

  TEST(BillboardTest, ABillboardFacesAwayFromTheEyeWithWorldZUp)
  {
    const D3DXMATRIX m = Technique::BillboardMatrix(Vector3(0, 10, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
    const float expected[4][3] = {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 10, 0}};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(m.m[row][column], expected[row][column], 1e-5f) << row << "," << column;
    // Scaling comes first: a scale of 2 doubles the axes, not the position.
    const D3DXMATRIX scaled = Technique::BillboardMatrix(Vector3(0, 10, 0), Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_NEAR(scaled._11, -2.0f, 1e-5f);
    EXPECT_NEAR(scaled._42, 10.0f, 1e-5f);
    // Straight above the eye, or at the eye itself, the facing is still defined.
    EXPECT_TRUE(Finite(Technique::BillboardMatrix(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(1, 1, 1))));
    EXPECT_TRUE(Finite(Technique::BillboardMatrix(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1))));
  }
}
