// Unlit meshes (the scene's forward pass and the GUI): the surface colour, fogged towards
// fogcolor between nearPlane and farPlane, with its alpha for transparent ones; emissive into glow.
// Skinned meshes are drawn through their first 32 bytes, so only these three fields are read.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float3 fogcolor;
  float nearPlane;
  float farPlane;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float3 tint;
  float glowBrightness;
  float diffuseBlendAmount;
};
Texture2D diffuseTexture : register(t0);
Texture2D emissiveTexture : register(t1);
Texture2D diffuse2Texture : register(t2);
SamplerState linearSampler : register(s0);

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

PixelIn FP_NL_VS(VertexIn input)
{
  PixelIn output;
  float4 view = mul(mul(float4(input.position, 1.0), worldMatrix), viewMatrix);
  output.position = mul(view, projectionMatrix);
  output.uv = input.uv;
  output.viewDistance = length(view.xyz);
  return output;
}

PixelOut FP_NL_PS(PixelIn input)
{
  PixelOut output;
  float4 diffuse = lerp(diffuseTexture.Sample(linearSampler, input.uv), diffuse2Texture.Sample(linearSampler, input.uv),
                        diffuseBlendAmount);
  // Distant unlit things fade only in the last tenth of the depth range.
  float fog = saturate((input.viewDistance - farPlane * 0.9) / max(farPlane * 0.1, 0.0001));
  output.colour = float4(lerp(diffuse.rgb * tint, fogcolor, fog), diffuse.a);
  output.glow = float4(emissiveTexture.Sample(linearSampler, input.uv).rgb * glowBrightness, diffuse.a);
  return output;
}
