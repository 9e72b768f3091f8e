model Base
  Real s(start = 0);
end Base;
model E
  parameter StateSelect stateSelect = StateSelect.prefer;
  extends Base(s(stateSelect = stateSelect));
equation
  der(s) = 1;
end E;
