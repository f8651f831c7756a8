struct P { float4 p : SV_POSITION; };
P VS(float3 x : POSITION) { P o; o.p = float4(x, 1); return o; }
float4 PS(P i) : SV_TARGET { return i.p; }
