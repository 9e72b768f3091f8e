package AC
  // {e for i in r, j in s} is {{e for i in r} for j in s}: the last iterator
  // gives the first dimension. The forms, each with sizes 2 and 3 so that
  // the other order would be a wrong size:
  //   package constant            pc
  //   function, ranges at run time f (interpreted and compiled)
  //   function, constant ranges   g (interpreted and compiled)
  //   binding of a variable       a, q (a range of parameter size)
  //   parameter, constant         p; K: p, c, over enumeration literals ce
  //   reduction                   s (the order does not change its value)
  type L = enumeration(x, y, z);
  constant Real pc[3, 2] = {10*i + j for i in 1:2, j in 1:3};
  function f
    input Integer n;
    output Real y[n, 2];
  algorithm
    y := {10*i + j for i in 1:2, j in 1:n};
  end f;
  function g
    input Real x;
    output Real y[3, 2];
  algorithm
    y := {10*i + j*x for i in 1:2, j in 1:3};
  end g;
  model M
    parameter Integer n = 3;
    Real a[2, 2] = {5*i + j*time for j in 1:2, i in 1:2};
    Real q[n, 2] = {10*i + j*time for i in 1:2, j in 1:n};
    parameter Real p[3, 3] = {i - j for i in 1:3, j in 1:3};
    Real b[3, 2] = f(n);
    Real d[3, 2] = g(time + 1);
    Real e[3, 2] = pc;
    Real s = sum(10*i + j*time for i in 1:2, j in 1:3);
  end M;
  model K
    parameter Integer p[3, 2] = {i - j for i in 1:2, j in 1:3};
    constant Integer c[3, 2] = {10*i + j for i in 1:2, j in 1:3};
    constant Integer ce[3, 2] = {Integer(e)*10 + j for j in 1:2, e in L};
  end K;
end AC;
