// HDR to display: the image scaled by the exposure over the scene's average luminance, Reinhard's
// curve, a saturation lift ("instagramness"), and a bright pass into the glow target.
cbuffer LensProperties : register(b0)
{
  float exposure;
  float brightnessCutOff;
  float instagramness;
};

Texture2D hdrImage : register(t0);
Texture2D luminance : register(t1);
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

PixelInput ToneMap_VS(VertexInput input)
{
  PixelInput output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

struct ToneMapOutput
{
  float4 colour : SV_Target0;
  float4 glow : SV_Target1;
};

ToneMapOutput ToneMap_PS(PixelInput input)
{
  // The luminance target is 1024 x 1024: its smallest mip (9) is 2 x 2, read at its centre.
  float average = exp(luminance.SampleLevel(linearSampler, float2(0.5, 0.5), 9.0).r);
  float3 colour = hdrImage.Sample(linearSampler, input.uv).rgb * exposure / (average + 0.5);
  float3 mapped = colour / (1.0 + colour);
  float grey = dot(mapped, float3(0.2126, 0.7152, 0.0722));
  mapped = saturate(lerp(float3(grey, grey, grey), mapped, 1.0 + 0.1 * instagramness));
  ToneMapOutput output;
  output.colour = float4(mapped, 1.0);
  output.glow = float4(max(mapped - brightnessCutOff, 0.0), 0.0);
  return output;
}
