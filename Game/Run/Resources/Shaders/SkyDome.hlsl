// The sky: a sphere around the eye, its texture tinted from centerColor at the horizon to
// apexColor straight up (world +z); nothing into "glow".
cbuffer SkyBuffer : register(b0)
{
  float4x4 worldMatrix;
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
  float4 apexColor;
  float4 centerColor;
};
Texture2D skyTexture : register(t0);
SamplerState skySampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float3 direction : TEXCOORD0;
  float2 uv : TEXCOORD1;
};
struct PixelOut
{
  float4 colour : SV_TARGET0;
  float4 glow : SV_TARGET1;
};

PixelIn VShader(VertexIn input)
{
  PixelIn output;
  float4 world = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(mul(world, viewMatrix), projectionMatrix);
  // The world matrix only turns, scales and centres the sphere on the eye.
  output.direction = mul(float4(input.position, 0.0), worldMatrix).xyz;
  output.uv = input.uv;
  return output;
}

PixelOut PShader(PixelIn input)
{
  PixelOut output;
  float height = saturate(normalize(input.direction).z);
  float4 tint = lerp(centerColor, apexColor, height);
  output.colour = float4(skyTexture.Sample(skySampler, input.uv).rgb * tint.rgb, 1.0);
  output.glow = float4(0.0, 0.0, 0.0, 0.0);
  return output;
}
