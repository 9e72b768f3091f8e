record RK Real a; constant Real c = 3; end RK;
model K1 RK r1; RK r2; Real y; equation r1.a = time; y = r2.a + 10*r2.c; algorithm r2 := r1; end K1;
