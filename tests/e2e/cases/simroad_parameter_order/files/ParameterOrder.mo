// Parameters computed from parameters declared after them, and an unbound
// parameter whose start value (its value) is computed from another.
model ParameterOrder
  parameter Real a = 2 * b;
  parameter Real b = c + 1;
  parameter Real c = 3 * f;
  parameter Real f = 2.0;
  parameter Real Lfree(start = 1 / f);
  parameter Real Lcopy = Lfree;
  Real x(start = 1.0);
  Real y;
equation
  der(x) = -Lcopy * x;
  y = a;
end ParameterOrder;
