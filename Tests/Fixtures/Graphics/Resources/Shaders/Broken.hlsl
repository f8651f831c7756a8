// Does not compile: the pixel entry reads a name nothing declares.
float4 BrokenVS(float3 position : POSITION) : SV_POSITION
{
  return float4(position, 1.0);
}
float4 BrokenPS() : SV_TARGET
{
  return undeclaredColour;
}
