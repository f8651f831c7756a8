// The 88-byte skinned vertex up to its blend indices.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 world;
};
struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
  float4 weights : BLENDWEIGHT;
  uint4 bones : BLENDINDICES;
};
float4 SkinnedVS(VertexIn input) : SV_POSITION
{
  return mul(float4(input.position + input.normal * input.weights.x, 1.0), world) + float4(input.uv, input.bones.xy);
}
float4 SkinnedPS() : SV_TARGET
{
  return float4(1, 1, 1, 1);
}
