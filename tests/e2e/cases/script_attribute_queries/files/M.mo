model M
  parameter Real k = 2;
  Real x(unit = "m", displayUnit = "mm", start = 1.5, fixed = true, min = -1, max = 10, nominal = 3, quantity = "Length", stateSelect = StateSelect.prefer);
  Real y(start = k, stateSelect = if k > 1 then StateSelect.always else StateSelect.never);
equation
  der(x) = -x;
  der(y) = -y;
end M;
