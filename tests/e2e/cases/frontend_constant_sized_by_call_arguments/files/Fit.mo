package Fit
  function fit
    input Real u[:];
    input Integer n;
    output Real p[n + 1];
  algorithm
    p := fill(sum(u), n + 1);
  end fit;
  function twice
    input Real u[:];
    output Real y[size(u, 1)];
  algorithm
    y := 2*u;
  end twice;
  package TB
    constant Real tab[:];
    constant Real c[:] = fit(tab, 2);
    function f
      input Real x;
      output Real y;
    algorithm
      y := c[1]*x;
    end f;
  end TB;
  package G
    extends TB(tab = {1, 3});
  end G;
  package TD
    constant Real tab[:];
    constant Real d[:] = twice(tab);
    function f
      input Real x;
      output Real y;
    algorithm
      y := d[2]*x;
    end f;
  end TD;
  package H
    extends TD(tab = {1, 3});
  end H;
  package TK
    constant Real tab[:];
    constant Real c[3] = fit(tab, 2);
    function f
      input Real x;
      output Real y;
    algorithm
      y := c[1]*x;
    end f;
  end TK;
  package K
    extends TK(tab = {1, 3});
  end K;
  model M
    Real y = G.f(time);
  end M;
end Fit;
