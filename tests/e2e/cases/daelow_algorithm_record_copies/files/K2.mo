record RK Real a; constant Real c = 3; end RK;
model K2 RK r2; Real y; algorithm r2 := RK(a = time); y := r2.c + r2.a; end K2;
