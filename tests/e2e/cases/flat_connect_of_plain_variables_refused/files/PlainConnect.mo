model PlainConnect
  Real a, b;
equation
  connect(a, b);
  a = time;
end PlainConnect;
