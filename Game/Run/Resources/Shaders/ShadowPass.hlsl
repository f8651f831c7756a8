// Depth of the shadow casters as the first directional light sees them; no colour target.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
};

struct VertexIn
{
  float3 position : POSITION;
};

float4 ShadowVS(VertexIn input) : SV_POSITION
{
  return mul(mul(mul(float4(input.position, 1.0), worldMatrix), viewMatrix), projectionMatrix);
}

float4 ShadowPS(float4 position : SV_POSITION) : SV_TARGET
{
  return float4(position.z, 0.0, 0.0, 1.0);
}
