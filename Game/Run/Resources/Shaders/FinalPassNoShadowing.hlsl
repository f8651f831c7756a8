// Final pass of lit static meshes without a shadow map: the surface colour times the light gathered
// in "lighting", fogged by view distance, into the scene target; the emissive colour into "glow".
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float3 fogcolor;
  float fogStart;
  float fogEnd;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float3 tint;
  float glowBrightness;
  float diffuseBlendAmount;
};
Texture2D lightingTexture : register(t0);
Texture2D diffuseTexture : register(t1);
Texture2D specularTexture : register(t3);
Texture2D emissiveTexture : register(t4);
Texture2D diffuse2Texture : register(t6);
SamplerState linearSampler : register(s0);
SamplerState pointSampler : register(s1);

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
  float viewDistance : TEXCOORD1;
};
struct PixelOut
{
  float4 colour : SV_TARGET0;
  float4 glow : SV_TARGET1;
};

PixelIn FinalPassNSV(VertexIn input)
{
  PixelIn output;
  float4 world = mul(float4(input.position, 1.0), worldMatrix);
  float4 view = mul(world, viewMatrix);
  output.position = mul(view, projectionMatrix);
  output.uv = input.uv;
  output.viewDistance = length(view.xyz);
  return output;
}

PixelOut FinalPassNSP(PixelIn input)
{
  PixelOut output;
  float4 light = lightingTexture.Load(int3(input.position.xy, 0));
  float4 diffuse = lerp(diffuseTexture.Sample(linearSampler, input.uv), diffuse2Texture.Sample(linearSampler, input.uv),
                        diffuseBlendAmount);
  float specular = specularTexture.Sample(linearSampler, input.uv).r;
  float shadow = 1.0;
  // The shadow darkens every light gathered at the pixel; a little ambient keeps shadows readable.
  float3 colour = diffuse.rgb * tint * (0.15 + light.rgb * shadow) + light.a * specular * shadow;
  float fog = saturate((input.viewDistance - fogStart) / max(fogEnd - fogStart, 0.0001));
  output.colour = float4(lerp(colour, fogcolor, fog), 1.0);
  output.glow = float4(emissiveTexture.Sample(linearSampler, input.uv).rgb * glowBrightness, 1.0);
  return output;
}
