// Final pass of lit skinned meshes, shadowed by the first directional light's depth map: the
// surface colour times the light gathered in "lighting", fogged by view distance, into the scene
// target; the emissive colour into "glow". The shadow map is read as a plain float texture and
// compared here.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float4x4 lightViewMatrix;
  float4x4 lightProjMatrix;
  float3 fogcolor;
  float fogStart;
  float fogEnd;
  float smapSize;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float4x4 skinnedMatrices[32];
  float3 tint;
  float glowBrightness;
  float diffuseBlendAmount;
};
Texture2D lightingTexture : register(t0);
Texture2D diffuseTexture : register(t1);
Texture2D specularTexture : register(t3);
Texture2D emissiveTexture : register(t4);
Texture2D<float> shadowTexture : register(t5);
Texture2D diffuse2Texture : register(t6);
SamplerState linearSampler : register(s0);
SamplerState pointSampler : register(s1);

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
  float4 weights : BLENDWEIGHT;
  uint4 bones : BLENDINDICES;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
  float viewDistance : TEXCOORD1;
  float4 lightPosition : TEXCOORD2;
};
struct PixelOut
{
  float4 colour : SV_TARGET0;
  float4 glow : SV_TARGET1;
};

PixelIn SkinnedFinalVS(VertexIn input)
{
  PixelIn output;
  float4 position = float4(0.0, 0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    position += input.weights[i] * mul(float4(input.position, 1.0), skinnedMatrices[min(input.bones[i], 31u)]);
  // A vertex bound to no bone stays where the model put it.
  if (dot(input.weights, float4(1.0, 1.0, 1.0, 1.0)) < 0.0001)
    position = float4(input.position, 1.0);
  float4 world = mul(float4(position.xyz, 1.0), worldMatrix);
  float4 view = mul(world, viewMatrix);
  output.position = mul(view, projectionMatrix);
  output.uv = input.uv;
  output.viewDistance = length(view.xyz);
  output.lightPosition = mul(mul(world, lightViewMatrix), lightProjMatrix);
  return output;
}

// 1 where the light reaches the surface, 0 in shadow, averaged over four texels of the map.
float Lit(float4 lightPosition)
{
  float3 p = lightPosition.xyz / lightPosition.w;
  float2 uv = float2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || p.z > 1.0)
    return 1.0;
  float texel = 1.0 / max(smapSize, 1.0);
  float bias = 0.002;
  float lit = 0.0;
  lit += shadowTexture.SampleLevel(pointSampler, uv + float2(-0.5, -0.5) * texel, 0) + bias >= p.z ? 1.0 : 0.0;
  lit += shadowTexture.SampleLevel(pointSampler, uv + float2(0.5, -0.5) * texel, 0) + bias >= p.z ? 1.0 : 0.0;
  lit += shadowTexture.SampleLevel(pointSampler, uv + float2(-0.5, 0.5) * texel, 0) + bias >= p.z ? 1.0 : 0.0;
  lit += shadowTexture.SampleLevel(pointSampler, uv + float2(0.5, 0.5) * texel, 0) + bias >= p.z ? 1.0 : 0.0;
  return lit * 0.25;
}

PixelOut SkinnedFinalPS(PixelIn input)
{
  PixelOut output;
  float4 light = lightingTexture.Load(int3(input.position.xy, 0));
  float4 diffuse = lerp(diffuseTexture.Sample(linearSampler, input.uv), diffuse2Texture.Sample(linearSampler, input.uv),
                        diffuseBlendAmount);
  float specular = specularTexture.Sample(linearSampler, input.uv).r;
  float shadow = Lit(input.lightPosition);
  // The shadow darkens every light gathered at the pixel; a little ambient keeps shadows readable.
  float3 colour = diffuse.rgb * tint * (0.15 + light.rgb * shadow) + light.a * specular * shadow;
  float fog = saturate((input.viewDistance - fogStart) / max(fogEnd - fogStart, 0.0001));
  output.colour = float4(lerp(colour, fogcolor, fog), 1.0);
  output.glow = float4(emissiveTexture.Sample(linearSampler, input.uv).rgb * glowBrightness, 1.0);
  return output;
}
