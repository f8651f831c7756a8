// G-buffer of lit static meshes: the view-space normal (x 0.5 + 0.5) and the specular intensity
// into "normalspec"; depth into the main depth target.
cbuffer PerFrameBuffer : register(b0)
{
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};
cbuffer PerObjectBuffer : register(b1)
{
  float4x4 worldMatrix;
  float4x4 worldViewInvTransMatrix;  // uploaded as it is: mul(row, M) applies the inverse transpose
};
Texture2D specularTexture : register(t0);
SamplerState pointSampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float3 normal : NORMAL;
  float2 uv : TEXCOORD0;
};

PixelIn GBufferVS(VertexIn input)
{
  PixelIn output;
  float4 world = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(mul(world, viewMatrix), projectionMatrix);
  output.normal = mul(float4(input.normal, 0.0), worldViewInvTransMatrix).xyz;
  output.uv = input.uv;
  return output;
}

float4 GBufferPS(PixelIn input) : SV_TARGET
{
  float3 normal = normalize(input.normal);
  float specular = specularTexture.Sample(pointSampler, input.uv).r;
  // A specular of 0 marks "no surface"; every drawn surface keeps a little.
  return float4(normal * 0.5 + 0.5, max(specular, 0.02));
}
