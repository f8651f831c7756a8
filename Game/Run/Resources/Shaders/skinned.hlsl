// G-buffer of lit skinned meshes: up to four bones of the 32-matrix palette per vertex.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float4x4 worldViewInvTransMatrix;
  float4x4 skinnedMatrices[32];
};
Texture2D specularTexture : register(t0);
SamplerState pointSampler : register(s0);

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
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};

PixelIn SkinnedVS(VertexIn input)
{
  PixelIn output;
  float4 position = float4(0.0, 0.0, 0.0, 0.0);
  float3 normal = float3(0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
  {
    float4x4 bone = skinnedMatrices[min(input.bones[i], 31u)];
    position += input.weights[i] * mul(float4(input.position, 1.0), bone);
    normal += input.weights[i] * mul(float4(input.normal, 0.0), bone).xyz;
  }
  // A vertex bound to no bone stays where the model put it.
  if (dot(input.weights, float4(1.0, 1.0, 1.0, 1.0)) < 0.0001)
  {
    position = float4(input.position, 1.0);
    normal = input.normal;
  }
  float4 world = mul(float4(position.xyz, 1.0), worldMatrix);
  output.position = mul(mul(world, viewMatrix), projectionMatrix);
  output.normal = mul(float4(normal, 0.0), worldViewInvTransMatrix).xyz;
  output.uv = input.uv;
  return output;
}

float4 SkinnedPS(PixelIn input) : SV_TARGET
{
  float3 normal = normalize(input.normal);
  float specular = specularTexture.Sample(pointSampler, input.uv).r;
  return float4(normal * 0.5 + 0.5, max(specular, 0.02));
}
