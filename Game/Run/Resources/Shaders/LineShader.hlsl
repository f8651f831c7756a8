// Debug lines: world-space end points whose normal carries the line's colour.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 worldMatrix;
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};

struct VertexInput
{
  float3 position : POSITION;
  float3 color : NORMAL;
  float2 uv : TEXCOORD0;
};

struct PixelInput
{
  float4 position : SV_POSITION;
  float3 color : COLOR;
};

PixelInput DEBUGLINE_VS(VertexInput input)
{
  PixelInput output;
  output.position = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(output.position, viewMatrix);
  output.position = mul(output.position, projectionMatrix);
  output.color = input.color;
  return output;
}

float4 DEBUGLINE_PS(PixelInput input) : SV_TARGET
{
  return float4(input.color, 1.0);
}
