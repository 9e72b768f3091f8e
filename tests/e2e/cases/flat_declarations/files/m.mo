model M "a model"
  parameter Real p(unit = "m") = 2 "length";
  Real x(start = 1);
  discrete Integer n;
  input Real u;
  output Real y;
equation
  der(x) = -p * x + u;
  y = 2 * x;
  when x > 2 then
    n = pre(n) + 1;
  end when;
end M;
