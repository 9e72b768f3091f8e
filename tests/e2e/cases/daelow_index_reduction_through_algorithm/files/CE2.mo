model CE2
  Real s(start = 0, fixed = true); Real v(start = 1, fixed = true); Real s2; Real f; Real a;
equation
  der(s) = v; der(v) = -f; s2 = s; f = der(s2);
algorithm
  a := s2;
end CE2;
