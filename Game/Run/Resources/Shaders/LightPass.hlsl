// Directional lights, one full-screen quad each, added into "lighting": rgb the diffuse light,
// a the specular light. The surface comes from "normalspec" and the main depth.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 projectionInverseMatrix;
  float4x4 viewMatrix;
};
cbuffer LightProperties : register(b1)
{
  float4 lightPos;
  float4 lightDir;
  float4 diffuseLight;
};
Texture2D normalSpecTexture : register(t0);
Texture2D<float> depthTexture : register(t1);
SamplerState pointSampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
  float2 uv : TEXCOORD0;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float2 uv : TEXCOORD0;
};

PixelIn DIRECTIONAL_PASS_V(VertexIn input)
{
  PixelIn output;
  output.position = float4(input.position, 1.0);
  output.uv = input.uv;
  return output;
}

float4 DIRECTIONAL_PASS_P(PixelIn input) : SV_TARGET
{
  int3 pixel = int3(input.position.xy, 0);
  float depth = depthTexture.Load(pixel);
  float4 normalSpec = normalSpecTexture.Load(pixel);
  if (depth >= 1.0 || normalSpec.a <= 0.0)
    return float4(0.0, 0.0, 0.0, 0.0);  // nothing was drawn here
  float3 normal = normalize(normalSpec.xyz * 2.0 - 1.0);
  float4 clip = float4(input.uv.x * 2.0 - 1.0, 1.0 - input.uv.y * 2.0, depth, 1.0);
  float4 view = mul(clip, projectionInverseMatrix);
  float3 position = view.xyz / view.w;
  float3 toLight = -normalize(mul(float4(lightDir.xyz, 0.0), viewMatrix).xyz);
  float diffuse = saturate(dot(normal, toLight));
  float3 halfway = normalize(toLight + normalize(-position));
  float specular = diffuse > 0.0 ? pow(saturate(dot(normal, halfway)), 32.0) * normalSpec.a : 0.0;
  return float4(diffuseLight.rgb * diffuse, specular);
}
