type Level = enumeration(low, mid, high);
model E
  parameter StateSelect s = StateSelect.always;
  parameter Level l = Level.mid;
  Real x(stateSelect = s, start = 1);
  Integer i = Integer(l);
equation
  der(x) = -x;
end E;
