// An if-expression over -nx: y = 1 from 0.5, so I(1) = 0.5.
model I1
  Real x(start = 0, fixed = true);
  Real nx;
  Real y = if -nx > 0.5 then 1 else 0;
  Real I(start = 0, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  der(I) = y;
end I1;
