// Unlit skinned meshes of the GUI: the tinted diffuse colour, posed by the bone palette.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float4x4 worldMatrix;
  float4 tint;
  float4x4 skinnedMatrices[32];
};
Texture2D diffuseTexture : register(t0);
Texture2D emissiveTexture : register(t1);
SamplerState linearSampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
  float4 weights : BLENDWEIGHT;
  uint4 bones : BLENDINDICES;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
};

PixelIn SkinnedForwardNoLightingVS(VertexIn input)
{
  PixelIn output;
  float4 position = float4(0.0, 0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    position += input.weights[i] * mul(float4(input.position, 1.0), skinnedMatrices[min(input.bones[i], 31u)]);
  if (dot(input.weights, float4(1.0, 1.0, 1.0, 1.0)) < 0.0001)
    position = float4(input.position, 1.0);
  output.position = mul(mul(mul(float4(position.xyz, 1.0), worldMatrix), viewMatrix), projectionMatrix);
  output.uv = input.uv;
  return output;
}

float4 SkinnedForwardNoLightingPS(PixelIn input) : SV_TARGET
{
  float4 diffuse = diffuseTexture.Sample(linearSampler, input.uv);
  return float4(diffuse.rgb * tint.rgb + emissiveTexture.Sample(linearSampler, input.uv).rgb, diffuse.a);
}
