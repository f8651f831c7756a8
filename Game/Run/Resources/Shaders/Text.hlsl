// Screen text: glyph quads in screen pixels; the font texture's alpha is the glyph's coverage.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 worldMatrix;
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float4 pixelColor;
};

Texture2D fontTexture : register(t0);
SamplerState linearSampler : register(s0);

struct VertexInput
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};

struct PixelInput
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
};

PixelInput TEXT_VS(VertexInput input)
{
  PixelInput output;
  output.position = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(output.position, viewMatrix);
  output.position = mul(output.position, projectionMatrix);
  output.uv = input.uv;
  return output;
}

float4 TEXT_PS(PixelInput input) : SV_TARGET
{
  return fontTexture.Sample(linearSampler, input.uv) * pixelColor;
}
