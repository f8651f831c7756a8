// Kept for the post-process system's shader list; no pass draws with it.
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

PixelInput LensFlare_VS(VertexInput input)
{
  PixelInput output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

float4 LensFlare_PS(PixelInput input) : SV_TARGET
{
  return float4(0.0, 0.0, 0.0, 0.0);
}
