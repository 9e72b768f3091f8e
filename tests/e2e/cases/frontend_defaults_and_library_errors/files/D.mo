// Every default of a call is worked out from the call's arguments, the
// trailing ones too, element by element for a vectorised call.
model D
  function f
    input Real a;
    input Real b = 2;
    input Real c = a + b;
    output Real y;
  algorithm
    y := a + 10 * b + 100 * c;
  end f;
  Real x = f(time);
  Real w[2] = f({time, 2 * time});
  Real z = f(1);
end D;
