// A lit-mesh pair: the 56-byte vertex's first three fields, two constant buffers shared by both stages.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewProjection;
  float4 ambient;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 world;
  float3 colour;
  float gain;
  float2 offset;
};
struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
};
PixelIn BasicVS(VertexIn input)
{
  PixelIn output;
  output.position = mul(mul(float4(input.position + input.normal * 0.0, 1.0), world), viewProjection);
  output.uv = input.uv + offset;
  return output;
}
PixelIn OtherVS(VertexIn input)
{
  PixelIn output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}
float4 BasicPS(PixelIn input) : SV_TARGET
{
  return float4(colour * gain, 1.0) + ambient;
}
