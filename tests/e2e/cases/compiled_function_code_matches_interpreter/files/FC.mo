package FC
  // An Integer array from a comprehension whose element is a product.
  function g input Real x; output Real s; protected Integer ia[4];
  algorithm ia := {i*i - 4 for i in 1:4}; s := x + sum(ia) + 10*max(ia) + 100*min(ia);
  end g;
  // Two iterators: the last gives the rows.
  function g2 input Real x; output Real s; protected Integer f[2, 3];
  algorithm f := {i*10 + j for j in 1:3, i in 1:2}; s := x + f[1, 2] + 100*f[2, 1];
  end g2;
  function sg input Real x; output Real y; algorithm y := sign(x - 0.3) + 2*sign(-x); end sg;
  function sl input Real x; output Real y; algorithm y := semiLinear(x, 2, 3); end sl;
  // Elements of an Integer array as subscripts.
  function f input Real x; output Real y; protected Integer idx[3]; Real a[3];
  algorithm idx := {3, 2, 1}; a := {x, 2*x, 3*x}; y := a[idx[1]] + 10*a[idx[3]];
  end f;
  // diagonal of the function's own vector, of a call and of an Integer vector.
  function d input Real x; output Real s; protected Real a[2]; Real m[2, 2];
  algorithm a := {x, 2*x}; m := diagonal(a); s := m[2, 2] + m[1, 2];
  end d;
  function v input Real x; output Real r[2]; algorithm r := {x, 2*x}; end v;
  function dv input Real x; output Real s; protected Real m[2, 2]; Integer k[2] = {1, 2}; Integer mi[2, 2];
  algorithm m := diagonal(v(x)); mi := diagonal(k); s := m[2, 2] + m[1, 2] + 10*mi[2, 2] + 100*mi[2, 1];
  end dv;
  model M
    Integer ia[3];
    Real y;
    Real yg = g(time) + 1000*g2(time);
    Real ys = sg(time) + 10*sl(time);
    Real yf = f(time);
    Real yd = d(time) + 100*dv(time);
  algorithm
    ia := {i*i for i in 1:3};
    y := time + ia[1] + 10*ia[3];
  end M;
end FC;
