// A default that reads a field of an input that is not given has no value,
// and only that is reported.
model A
  record R Real u; Real v = 2; end R;
  function f
    input R r;
    input Real z = r.u;
    input Real q = 1;
    output Real y;
  algorithm
    y := r.u + z + q;
  end f;
  Real y2 = f(q = 3);
end A;
