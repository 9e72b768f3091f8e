// A default that reads a field of a record input (or of a record inside one)
// is worked out from the record argument: a field of a variable or the
// constructor call's own argument for that field.
model A
  record R Real u; Real v = 2; end R;
  record Q R r; Real w = 5; end Q;
  function f
    input R r;
    input Real z = r.u + r.v;
    input Real q = 1;
    output Real y;
  algorithm
    y := r.u + z + q;
  end f;
  function g
    input Q s;
    input Real z = s.r.v * s.w;
    input Real q = 1;
    output Real y;
  algorithm
    y := z + q;
  end g;
  R rr(u = time);
  Q qq(r(u = 1), w = time);
  Real y1 = f(rr, q = 3);
  Real y2 = f(R(3), q = 3);
  Real y3 = f(rr);
  Real y4 = g(qq, q = 2);
  Real y5 = g(Q(R(1, 4), 6), q = 2);
end A;
