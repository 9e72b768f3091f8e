// An omitted input in front of a named argument gets its default worked out
// from the call's own arguments, so the named argument keeps its position;
// so do omitted inputs at the end: the flat call passes every input.
model A
  function h
    input Real x;
    input Real z = 2 * x;
    input Real q = 1;
    output Real y;
  algorithm
    y := x + z + q;
  end h;
  function m
    input Real x[2];
    input Integer n = size(x, 1);
    input Real z = x * {1, 1};
    input Real w = z + n;
    input Real q = 1;
    input Real s = 0;
    output Real y;
  algorithm
    y := z + w + q + s;
  end m;
  Real a = h(time, q = 5);
  Real b = h(time + 1, q = 5);
  Real c = h(time);
  Real d = m({time, 1}, q = 2);
  Real e = m({time, 1}, w = 3, q = 2);
end A;
