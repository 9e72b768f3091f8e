model E
  // `end` in subscripts whose size is only known at the call, and in
  // subscripts left unevaluated because an index is variable.
  record R
    Real x[3];
  end R;
  function last
    input Real v[:];
    output Real y;
  algorithm
    y := v[end];
  end last;
  function corners
    input Real m[:, :];
    output Real y;
  algorithm
    y := m[end, end - 1] + m[1, end];
  end corners;
  function shift
    input Real v[:];
    input Integer k;
    output Real y[size(v, 1)];
  protected
    Real t[3];
  algorithm
    y := v;
    y[2:end] := v[1:end - 1];
    y[end] := v[end - k] + v[min(end, 2)];
    t[end - k] := v[if v[end] > 0 then 1 else end];
  end shift;
  function field
    input R r[:];
    input Integer k;
    output Real y;
  algorithm
    y := r[end].x[end - k] + r[k].x[end];
  end field;
  constant Real c1 = last({1, 2, 3});
  constant Real c2 = corners({{1, 2}, {3, 4}});
  Real v[3] = {1, time, 3};
  Integer k = integer(time);
  Real a = v[end - k];
  Real b = last(v) + corners({v, v});
  Real s[3] = shift(v, 1);
  Real f = field({R({1, 2, 3}), R({4, 5, time})}, 1);
end E;
