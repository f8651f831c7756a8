// Depth of the skinned shadow casters as the first directional light sees them; no colour target.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float4x4 skinnedMatrices[32];
};

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
  float4 weights : BLENDWEIGHT;
  uint4 bones : BLENDINDICES;
};

float4 ShadowVS(VertexIn input) : SV_POSITION
{
  float4 position = float4(0.0, 0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    position += input.weights[i] * mul(float4(input.position, 1.0), skinnedMatrices[min(input.bones[i], 31u)]);
  if (dot(input.weights, float4(1.0, 1.0, 1.0, 1.0)) < 0.0001)
    position = float4(input.position, 1.0);
  return mul(mul(mul(float4(position.xyz, 1.0), worldMatrix), viewMatrix), projectionMatrix);
}

float4 ShadowPS(float4 position : SV_POSITION) : SV_TARGET
{
  return float4(position.z, 0.0, 0.0, 1.0);
}
