model CE3
  Real s(start = 0, fixed = true); Real v(start = 1, fixed = true); Real s2; Real f;
equation
  der(s) = v; der(v) = -f; f = der(s2);
algorithm
  s2 := s;
end CE3;
