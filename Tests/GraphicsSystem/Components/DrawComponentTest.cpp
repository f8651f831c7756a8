// DrawComponent and Light as documents make them: default texture names, the model and world
// matrices, names changed after creation, and the light's direction from its Transform.
#include "Renderers/SceneTestSupport.h"

#include <cmath>

#include "Core/Transform.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Resources/TextureResource.h"

namespace GraphicsTest
{
  namespace
  {
    D3dx::D3DXVECTOR3 Through(const D3dx::D3DXMATRIX& m, float x, float y, float z)
    {
      const D3dx::D3DXVECTOR3 in{x, y, z};
      D3dx::D3DXVECTOR3 out;
      D3dx::D3DXVec3TransformCoord(&out, &in, &m);
      return out;
    }
  }

  class DrawComponentTest : public SceneFixture
  {
  protected:
    DrawComponent* Draw(const char* name) { return Object(name)->FindComponent<DrawComponent>(); }
  };

  TEST_F(DrawComponentTest, AComponentWithoutTextureNamesGetsTheDefaults)
  {
    StartScene("<Space m_name=\"Scene\">"
               "<GameObjectComposition m_name=\"Plain\"><DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>"
               "<GameObjectComposition m_name=\"Glowing\"><DrawComponent m_applyGlow=\"1\"/></GameObjectComposition>"
               "<GameObjectComposition m_name=\"Named\"><DrawComponent m_diffuseMaterial=\"checker.png\"/>"
               "</GameObjectComposition></Space>",
               32, 24, Gpu::BackEnd::Recording);
    DrawComponent* plain = Draw("Plain");
    EXPECT_EQ(plain->GetDiffuse(), HashString("baseDiffuse.png"));
    EXPECT_EQ(plain->m_diffuseMaterial2, HashString("baseDiffuse.png"));
    EXPECT_EQ(plain->GetAmbient(), HashString("baseAmbient.png"));
    EXPECT_EQ(plain->GetSpecular(), HashString("baseSpecular.png"));
    EXPECT_EQ(plain->GetNormal(), HashString("baseSpecular.png"));
    EXPECT_EQ(plain->GetEmissive(), HashString("BaseNonEmissive.png"));
    EXPECT_EQ(Draw("Glowing")->GetEmissive(), HashString("baseEmissive.png"));
    EXPECT_EQ(Draw("Glowing")->GetMeshName().GetLength(), 0);
    // The second diffuse name follows the first as the document gave it.
    EXPECT_EQ(Draw("Named")->m_diffuseMaterial2, HashString("checker.png"));
    // The textures were requested: the getters find them loaded.
    EXPECT_NE(plain->GetDiffuseTexture(), nullptr);
    EXPECT_NE(plain->GetEmissiveTexture(), nullptr);

    // A new diffuse name is what the next draw fetches; the second name keeps its first value.
    plain->SetDiffuse(HashString("checker.png"));
    EXPECT_EQ(plain->GetDiffuseTexture(), Get("Texture", "checker.png"));
    EXPECT_EQ(plain->m_diffuseMaterial2, HashString("baseDiffuse.png"));
    EXPECT_EQ(plain->GetDiffuse2Texture(), Get("Texture", "baseDiffuse.png"));
  }

  TEST_F(DrawComponentTest, TheModelScalesThenTurnsThenMovesInsideItsObject)
  {
    StartScene("<Space m_name=\"Scene\"><GameObjectComposition m_name=\"Box\"><Transform m_position=\"[5, 0, 0]\"/>"
               "<DrawComponent m_mesh=\"cube.mesh\" m_modelScale=\"[2, 1, 1]\" m_modelRotation=\"[0, 1.5707963, 0]\" "
               "m_modelTranslation=\"[0, 0, 1]\"/></GameObjectComposition></Space>",
               32, 24, Gpu::BackEnd::Recording);
    DrawComponent* box = Draw("Box");
    // (1, 0, 0) scaled to (2, 0, 0), a quarter turn of yaw to (0, 0, -2), moved up to (0, 0, -1).
    const D3dx::D3DXVECTOR3 model = Through(box->m_modelMatrix, 1, 0, 0);
    EXPECT_NEAR(model.x, 0.0f, 1e-5f);
    EXPECT_NEAR(model.z, -1.0f, 1e-5f);
    const D3dx::D3DXVECTOR3 world = Through(box->UpdateWorldMatrix(), 1, 0, 0);
    EXPECT_NEAR(world.x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.z, -1.0f, 1e-5f);
    // A scale set through reflection waits for the next SetModelRotation.
    box->m_modelScale = Vector3(1, 1, 1);
    EXPECT_NEAR(Through(box->m_modelMatrix, 1, 0, 0).z, -1.0f, 1e-5f);
    box->SetModelRotation(Vector3(0, 0, 0));
    const D3dx::D3DXVECTOR3 reset = Through(box->m_modelMatrix, 1, 0, 0);
    EXPECT_NEAR(reset.x, 1.0f, 1e-5f);
    EXPECT_NEAR(reset.z, 1.0f, 1e-5f);
  }

  TEST_F(DrawComponentTest, PointAndSpotLightsTakeTheirDirectionFromTheirTransform)
  {
    StartScene("<Space m_name=\"Scene\">"
               "<GameObjectComposition m_name=\"Spot\"><Transform m_rotX=\"1.5707963\"/><Light m_type=\"2\"/>"
               "</GameObjectComposition>"
               "<GameObjectComposition m_name=\"Sun\"><Transform m_rotX=\"1.5707963\"/>"
               "<Light m_type=\"0\" m_direction=\"[0, 0, -1]\"/></GameObjectComposition>"
               "<GameObjectComposition m_name=\"Loose\"><Light m_type=\"1\" m_position=\"[1, 2, 3]\" "
               "m_direction=\"[1, 0, 0]\"/></GameObjectComposition></Space>",
               32, 24, Gpu::BackEnd::Recording);
    Frame();
    Light* spot = Object("Spot")->FindComponent<Light>();
    EXPECT_NEAR(spot->m_direction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(spot->m_direction.y, 1.0f, 1e-5f);
    EXPECT_NEAR(spot->m_direction.z, 0.0f, 1e-5f);
    // Turning the object does not turn a directional light.
    EXPECT_FLOAT_EQ(Object("Sun")->FindComponent<Light>()->m_direction.z, -1.0f);
    // Without a Transform the light keeps its direction and sits at its own position.
    Light* loose = Object("Loose")->FindComponent<Light>();
    EXPECT_FLOAT_EQ(loose->m_direction.x, 1.0f);
    EXPECT_FLOAT_EQ(loose->GetWorldPosition().z, 3.0f);
    // With one, the owner's position is added.
    Object("Spot")->FindComponent<Transform>()->SetTranslation(Vector3(10, 0, 0));
    spot->SetPosition(0, 0, 1);
    EXPECT_FLOAT_EQ(spot->GetWorldPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(spot->GetWorldPosition().z, 1.0f);
  }
}
