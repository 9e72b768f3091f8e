model U
  // A function other than sum, product, min, max or array called with an
  // iterator expression gets the array of the expression's values.
  function total
    input Real v[:];
    output Real s;
  algorithm
    s := sum(v);
  end total;
  function grid
    input Real m[:, :];
    output Real s;
  algorithm
    s := sum(m);
  end grid;
  function g
    input Real r[:];
    input Real q[3];
    output Real y;
    output Real z;
  algorithm
    y := total(e * 2 for e in r);
    z := total(q[i] for i in 1:3);
    z := z + 1 + total(e for e in q);
    y := y + grid(i * j for i in 1:2, j in 1:3);
  end g;
  // In bindings too, over one iterator and over two.
  constant Real c = total(2 * i for i in 1:3);
  constant Real d = grid(i * j for i in 1:2, j in 1:3);
  Real a[3] = {1, time, 3};
  Real b = total(e * 2 for e in a);
  Real y, z;
equation
  (y, z) = g(a, a);
end U;
