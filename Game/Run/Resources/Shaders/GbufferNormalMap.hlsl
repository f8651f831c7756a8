// G-buffer of lit static meshes with a normal map: the tangent frame of version-1 meshes turns
// the map's normal into view space. PerFrameBuffer is laid out exactly as in GBufferPass.hlsl,
// since the renderer uploads it once for both files.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float4x4 worldViewInvTransMatrix;
};
Texture2D specularTexture : register(t0);
Texture2D normalTexture : register(t1);
SamplerState pointSampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
  float3 tangent : TANGENT;
  float3 binormal : BINORMAL;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float3 normal : NORMAL;
  float3 tangent : TANGENT;
  float3 binormal : BINORMAL;
  float2 uv : TEXCOORD0;
};

PixelIn GBufferNVS(VertexIn input)
{
  PixelIn output;
  float4 world = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(mul(world, viewMatrix), projectionMatrix);
  output.normal = mul(float4(input.normal, 0.0), worldViewInvTransMatrix).xyz;
  output.tangent = mul(float4(input.tangent, 0.0), worldViewInvTransMatrix).xyz;
  output.binormal = mul(float4(input.binormal, 0.0), worldViewInvTransMatrix).xyz;
  output.uv = input.uv;
  return output;
}

float4 GBufferNPS(PixelIn input) : SV_TARGET
{
  float3 mapped = normalTexture.Sample(pointSampler, input.uv).xyz * 2.0 - 1.0;
  float3 normal = normalize(mapped.x * input.tangent + mapped.y * input.binormal + mapped.z * input.normal);
  float specular = specularTexture.Sample(pointSampler, input.uv).r;
  return float4(normal * 0.5 + 0.5, max(specular, 0.02));
}
