// The log-luminance of the HDR image; the mip chain of its target averages it.
Texture2D hdrImage : register(t0);
SamplerState linearSampler : register(s0);

struct VertexInput
{
  float3 position : POSITION;
  float2 uv : TEXCOORD0;
};

struct PixelInput
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
};

PixelInput Luminance_VS(VertexInput input)
{
  PixelInput output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

float4 Luminance_PS(PixelInput input) : SV_TARGET
{
  float3 colour = hdrImage.Sample(linearSampler, input.uv).rgb;
  float luminance = dot(colour, float3(0.2126, 0.7152, 0.0722));
  return float4(log(luminance + 0.0001), 0.0, 0.0, 1.0);
}
