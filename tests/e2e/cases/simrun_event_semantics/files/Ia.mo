model Ia
  Integer i;
  Real h;
equation
  i = integer(time * 10);
  h = i / 4;
  assert(abs(h - i / 4) < 1e-12, "h lags");
end Ia;
