model RC
  Real v(start = 0, fixed = true);
equation
  der(v) = 1 - v;
end RC;
