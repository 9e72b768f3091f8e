record RP Real a; parameter Real p = 1; end RP;
model PB RP r1; RP r2; equation r1.a = time; algorithm r2 := r1; end PB;
