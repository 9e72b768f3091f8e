// A record declared in a model reads the component's constant: in its
// instances, in the calls of its constructor and in the functions that
// take and make it.
model LR2
  constant Real k = 1;
  record R
    Real a = k;
    Real b;
  end R;
  function g
    input R r;
    output Real y;
  algorithm
    y := r.a*r.b;
  end g;
  function mk
    input Real u;
    output R r;
  algorithm
    r := R(a = k*u, b = 2);
  end mk;
  R rr(b = time);
  Real w = rr.a*rr.b;
  Real y = g(R(b = time));
  Real z = g(mk(time));
end LR2;
model T2
  LR2 a;
  LR2 b(k = 3);
end T2;
