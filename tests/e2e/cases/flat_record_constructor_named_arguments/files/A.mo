// Record constructor calls with named arguments: every field gets the value
// given or its default, and a default that reads another field reads that
// field's value in the call, not a name of the scope the record is in.
model A
  record R
    Real a;
    Real b = 2 * a;
    Real c = 1;
  end R;
  record P
    R r1 = R(1, c = 3);
    Real k = 4;
  end P;
  function f
    input Real x;
    output Real y;
  protected
    R r;
  algorithm
    r := R(x, c = 3);
    y := r.b + r.c;
  end f;
  function g
    input Real x;
    output R r = R(a = x);
  end g;
  parameter Real a = 10;
  R r = R(1, c = 3);
  R s = R(a = 2);
  R t = R(4, 5, 6);
  R u = R(c = 2, b = 1, a = 3);
  P p1 = P(k = 5);
  P p2 = P(R(2), k = 6);
  P p3 = P(r1 = R(a = 3));
  R arr[2] = {R(1, c = 3), R(a = 2)};
  R vz[2] = R(a = {1, 2}, c = {5, 6});
  R m(b = 7);
  R v;
  Real y = f(time);
  constant Real k = f(2);
  parameter R pr = R(a = 5);
  R q = g(time);
equation
  v = R(time, c = 3);
end A;
