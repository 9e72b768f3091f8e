model P
  type Voltage = Real(quantity = "ElectricPotential", unit = "V");
  constant Integer c = 3 "a \"quoted\" word";
  parameter Integer n(min = 1, max = 10) = 4;
  Voltage v(displayUnit = "mV", nominal = 10, fixed = true, stateSelect = StateSelect.prefer);
  Boolean b(start = false, fixed = true);
  String s(start = "go");
  Real w(max = 5);
protected
  Real hidden = 1;
equation
  der(v) = -v;
  b = v > 1;
  s = "x";
  w = 1;
end P;
