// x = exp(-t), so x(1) = 0.36787944; e = 1 while x > 0.5 (up to ln 2):
// e(0.5) = 1, e(1) = 0.
model E1
  parameter Real p = 2;
  Real x(start = 1, fixed = true);
  Real y;
  Real e = if -y - p * 0.25 > 0 then 1 else 0;
equation
  der(x) = -x;
  y = -x;
end E1;
