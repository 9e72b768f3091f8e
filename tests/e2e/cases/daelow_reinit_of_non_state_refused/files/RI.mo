// y = 2 x is no state.
model RI
  Real x(start = 0, fixed = true);
  Real y = 2*x;
equation
  der(x) = 1;
  when time >= 0.5 then reinit(y, 10); end when;
end RI;

// v is der(x), no state either.
model RI2
  Real x(start = 0, fixed = true);
  Real v;
equation
  v = der(x);
  v = 1;
  when time >= 0.5 then reinit(v, 5); end when;
end RI2;

// States, whole and by element: x = {t, 2 t} to 0.5, then {10, 20} + {1,
// 2} (t - 0.5), x[2] = 5 + 2 (t - 0.7) from 0.7; z = 3 exp(-(t - 0.5)).
model RA
  Real x[2](each start = 0, each fixed = true);
  Real z(start = 1, fixed = true);
equation
  der(x) = {1, 2};
  der(z) = -z;
  when time >= 0.5 then reinit(x, {10, 20}); reinit(z, 3); end when;
  when time >= 0.7 then reinit(x[2], 5); end when;
end RA;
