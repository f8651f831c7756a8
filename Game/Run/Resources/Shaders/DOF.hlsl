// Depth of field: the sharp image where the view distance is near the focus, the blurred one
// further than the range from it.
cbuffer DOFParams : register(b0)
{
  float dist;
  float range;
  float near;
  float far;
};

Texture2D sharpImage : register(t0);
Texture2D blurredImage : register(t1);
Texture2D depthImage : register(t2);
SamplerState pointSampler : register(s0);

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

PixelInput DOF_VS(VertexInput input)
{
  PixelInput output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

float4 DOF_PS(PixelInput input) : SV_TARGET
{
  float depth = depthImage.Sample(pointSampler, input.uv).r;
  // far is the projection's depth scale D / (D - N): the view distance of a depth is N far / (far - depth).
  float distance = near * far / max(far - depth, 0.000001);
  float blur = saturate(abs(distance - dist) / max(range, 0.000001));
  return lerp(sharpImage.Sample(pointSampler, input.uv), blurredImage.Sample(pointSampler, input.uv), blur);
}
