package Arr
  // Operations on an input never change it.
  function negtwice
    input Real x[:];
    output Real y;
  algorithm
    y := sum(-x) + sum(x);
  end negtwice;
  function negz
    input Real x[:];
    output Real z;
  protected
    Real v[size(x, 1)];
  algorithm
    v := -x;
    z := sum(x) + v[1];
  end negz;
  function negm
    input Real A[:, :];
    output Real z;
  protected
    Real B[size(A, 1), size(A, 2)];
  algorithm
    B := -A;
    z := sum(A) + B[1, 1];
  end negm;
  function negi
    input Integer x[:];
    output Integer z;
  protected
    Integer v[size(x, 1)];
  algorithm
    v := -x;
    z := sum(x) + v[1];
  end negi;
  function firstAbove
    input Real x[:];
    input Real lim;
    output Integer k;
  algorithm
    k := 0;
    for i in 1:size(x, 1) loop
      if x[i] > lim then
        k := i;
        break;
      end if;
    end for;
  end firstAbove;
  function firstAboveReturn
    input Real x[:];
    input Real lim;
    output Integer k;
  algorithm
    k := 0;
    for i in 1:size(x, 1) loop
      if x[i] > lim then
        k := i;
        return;
      end if;
    end for;
  end firstAboveReturn;
  function count3
    input Real u;
    output Integer i;
  algorithm
    i := 0;
    while true loop
      i := i + 1;
      if i >= 3 then
        break;
      end if;
    end while;
  end count3;
  // Matrix algebra on arrays of unknown size.
  function products
    input Real x[:];
    output Real y[6];
  protected
    Real A[3, 3];
  algorithm
    A := {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    y := {sum({{1, 2, 3}, {4, 5, 6}}*x), sum(identity(size(x, 1))*x), sum(diagonal({1, 2, 3})*x),
          sum(x*{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}), sum(skew({1, 0, 0})*x), sum(A*x)};
  end products;
  function elementwise
    input Real x[:];
    input Real k;
    output Real y[3, size(x, 1)];
    output Real s;
  algorithm
    y := {x .* {1, 2, 3}, x .^ 2, x .+ 1};
    s := sum(-{1, 2, k});
  end elementwise;
  function locals
    input Real x[:];
    input Real k;
    output Real y[5];
  protected
    Real v[size(x, 1)];
    Real w[size(x, 1)];
    Real A[2, 2];
    Real B[2, 2];
  algorithm
    v := 2*x;
    w := -v;
    A := {{1, k}, {0, 1}};
    B := A^3;
    y := {sum(w), sum(B), sum(identity(3)*{1, 2, k}), sum(identity(size(x, 1)))*k, x*x + sum(2*x - x/2)};
  end locals;
  function shapes
    input Real x[:];
    input Real v[2];
    output Real y;
  algorithm
    y := sum(symmetric({{1, 2}, {3, 4}})*v) + sum(transpose([x, {1, 2, 3}])*{1, 1, 1});
  end shapes;
  function two
    input Real x[:];
    output Real y[size(x, 1)];
    output Real z;
  algorithm
    y := 2*x;
    z := sum(x);
  end two;
  function three
    input Real u;
    output Real r1;
    output Real r2;
    output Real r3;
  algorithm
    r1 := 2*u;
    r2 := 3*u;
    r3 := 4*u;
  end three;
  model Ops
    Real n1 = negz({time, 1, 2});
    Real n2 = negtwice({time, 1, 2});
    Real n3 = negm({{time, 1}, {2, 3}});
    Integer k1 = firstAbove({1, 2, 3, 4}, 2*time);
    Integer k2 = firstAboveReturn({1, 2, 3, 4}, 2*time);
    Integer k3 = count3(time);
    Real p[6] = products({1, 2, 3}*time);
    Real e[3, 3];
    Real s;
  equation
    (e, s) = elementwise({1, 2, 3}*time, 3*time);
  end Ops;
  model Forms
    Real l[5] = locals({1, 2, 3}*time, time);
    Real h = shapes({1, 2, 3}*time, {1, 1}*time);
    Real S[2, 2] = symmetric({{1, 2}, {3, 4}})*time;
    Real u[3];
    Real z;
    Real x;
    Real y;
    Real A[1, 1, 1] = {{{1}}}*time;
    Real B[1, 1, 2] = {{{2, 3}}}*time;
    Real R[1, 1, 3] = cat(3, A, B);
  equation
    (u, z) = two({time, 1, 2});
    (x, y) = three(time);
  end Forms;
end Arr;
