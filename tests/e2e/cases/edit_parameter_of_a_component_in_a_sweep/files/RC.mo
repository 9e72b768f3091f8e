model R1
  parameter Real R = 1;
end R1;
model RC
  R1 r(R = 100);
  Real x(start = 1, fixed = true);
equation
  der(x) = -x/r.R;
end RC;
