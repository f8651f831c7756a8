// Particles: camera-facing quads in world space, coloured by the vertex colour and the first
// texture layer. Layers 1 and 2 reach the shader too; this one samples layer 0 only. The output
// is the texture times the colour: with the premultiplied blend a colour of alpha 0 adds light.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 worldMatrix;
  float4x4 viewMatrix;
  float4x4 projectionMatrix;
};

Texture2D layer0 : register(t0);
SamplerState wrapSampler : register(s0);

struct ParticleIn
{
  float3 position : POSITION;
  float2 uv0 : TEXCOORD0;
  float2 uv1 : TEXCOORD1;
  float2 uv2 : TEXCOORD2;
  float4 colour : COLOR;
};

struct ParticleOut
{
  float4 position : SV_POSITION;
  float2 uv0 : TEXCOORD0;
  float2 uv1 : TEXCOORD1;
  float2 uv2 : TEXCOORD2;
  float4 colour : COLOR;
};

ParticleOut PARTICLE_VS(ParticleIn input)
{
  ParticleOut output;
  float4 world = mul(float4(input.position, 1.0), worldMatrix);
  output.position = mul(mul(world, viewMatrix), projectionMatrix);
  output.uv0 = input.uv0;
  output.uv1 = input.uv1;
  output.uv2 = input.uv2;
  output.colour = input.colour;
  return output;
}

float4 PARTICLE_PS(ParticleOut input) : SV_TARGET
{
  return layer0.Sample(wrapSampler, input.uv0) * input.colour;
}
