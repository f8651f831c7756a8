// Debug spheres: the unit sphere placed by the world matrix, one flat colour, drawn as wire frame.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 worldMatrix;
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float4 color;
};

struct VertexInput
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};

struct PixelInput
{
  float4 position : SV_POSITION;
};

PixelInput DEBUG_VS(VertexInput input)
{
  PixelInput output;
  output.position = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(output.position, viewMatrix);
  output.position = mul(output.position, projectionMatrix);
  return output;
}

float4 DEBUG_PS(PixelInput input) : SV_TARGET
{
  return color;
}
