record R Real a; Real b; end R;
model Q2 R r1; R r2; equation r1.a = time; r1.b = 2*time; algorithm r2 := r1; end Q2;
