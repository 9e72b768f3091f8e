within T;
model Top
model Inner
Real i = 1;
end Inner;
function f
input Real u;
output Real y;
algorithm
y := 2*u;
end f;
Real z = 2*time;
end Tpo;
