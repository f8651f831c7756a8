// Point lights, each a sphere of its radius around it added into "lighting". No depth target is
// bound, so pixels farther than the radius (or outside the cone) are rejected here.
cbuffer MatrixBuffer : register(b0)
{
  float4x4 projectionInverseMatrix;
  float4x4 viewMatrix;
  float4x4 worldMatrix;
  float4x4 projectionMatrix;
};
cbuffer LightProperties : register(b1)
{
  float4 lightPos;
  float4 diffuseLight;
  float radius;
};
Texture2D normalSpecTexture : register(t0);
Texture2D<float> depthTexture : register(t1);
SamplerState pointSampler : register(s0);

struct VertexIn
{
  float3 position : POSITION;
};
struct PixelIn
{
  float4 position : SV_POSITION;
  float4 clip : TEXCOORD0;
};

PixelIn POINT_PASS_V(VertexIn input)
{
  PixelIn output;
  output.position = mul(mul(mul(float4(input.position, 1.0), worldMatrix), viewMatrix), projectionMatrix);
  output.clip = output.position;
  return output;
}

float4 POINT_PASS_P(PixelIn input) : SV_TARGET
{
  int3 pixel = int3(input.position.xy, 0);
  float depth = depthTexture.Load(pixel);
  float4 normalSpec = normalSpecTexture.Load(pixel);
  if (depth >= 1.0 || normalSpec.a <= 0.0)
    return float4(0.0, 0.0, 0.0, 0.0);
  float3 normal = normalize(normalSpec.xyz * 2.0 - 1.0);
  float2 screen = input.clip.xy / input.clip.w;
  float4 view = mul(float4(screen, depth, 1.0), projectionInverseMatrix);
  float3 position = view.xyz / view.w;
  float3 centre = mul(float4(lightPos.xyz, 1.0), viewMatrix).xyz;
  float3 toLight = centre - position;
  float distance = length(toLight);
  if (distance >= radius)
    return float4(0.0, 0.0, 0.0, 0.0);
  toLight /= max(distance, 0.0001);
  float falloff = 1.0 - distance / radius;
  falloff *= falloff;
  float diffuse = saturate(dot(normal, toLight)) * falloff;
  float3 halfway = normalize(toLight + normalize(-position));
  float specular = diffuse > 0.0 ? pow(saturate(dot(normal, halfway)), 32.0) * normalSpec.a * falloff : 0.0;
  return float4(diffuseLight.rgb * diffuse, specular);
}
