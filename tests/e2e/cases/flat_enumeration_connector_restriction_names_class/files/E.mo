type Logic = enumeration(a, b);
type Signal = Logic;
connector Out = output Signal;
block S
  Out y;
equation
  y = Logic.a;
end S;
model M
  S s;
end M;
