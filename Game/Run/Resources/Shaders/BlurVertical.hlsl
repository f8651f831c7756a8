// Depth of field, second half of the blur: along y.
cbuffer blurProperties : register(b0)
{
  float samplePercentage;
  float miplvl;
};

Texture2D source : register(t0);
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

PixelInput BLUR_VS(VertexInput input)
{
  PixelInput output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

// Nine taps of a Gaussian, samplePercentage apart in uv, read at the mip level miplvl.
float4 BLUR_VERTICAL_PS(PixelInput input) : SV_TARGET
{
  const float weights[5] = {0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216};
  float2 step = float2(0.0, 1.0) * samplePercentage;
  float4 sum = source.SampleLevel(linearSampler, input.uv, miplvl) * weights[0];
  for (int i = 1; i < 5; ++i)
  {
    sum += source.SampleLevel(linearSampler, input.uv + step * i, miplvl) * weights[i];
    sum += source.SampleLevel(linearSampler, input.uv - step * i, miplvl) * weights[i];
  }
  return sum;
}
