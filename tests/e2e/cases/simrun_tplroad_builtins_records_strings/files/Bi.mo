package Bi
  // Built-ins of arrays whose size the function does not know.
  function fs input Real x[:]; output Real y; algorithm y := sum(x); end fs;
  function fp input Real x[:]; output Real y; algorithm y := product(x); end fp;
  function ff
    input Real x[:];
    input Real a;
    output Real y;
  algorithm
    y := sum(fill(a, 3)) + 10*sum(zeros(3)) + 100*sum(ones(size(x, 1)));
  end ff;
  function fl input Real x[:]; input Real a; output Real y; algorithm y := sum(linspace(0, a, 3)); end fl;
  function fc input Real x[:]; input Real a; output Real y; algorithm y := sum(cat(1, x, {a})); end fc;
  function fx
    input Real x[:];
    input Real v[3];
    output Real y;
  protected
    Real c[3];
  algorithm
    c := cross(x, v);
    y := c[1] + 10*c[2] + 100*c[3];
  end fx;
  function fi
    input Real x[:];
    output Real y;
  protected
    Real m[size(x, 1), size(x, 1)];
  algorithm
    m := identity(size(x, 1));
    y := m[1, 1] + 10*m[1, 2] + 100*sum(m);
  end fi;
  function ft
    input Real x[:];
    output Real y;
  protected
    Real m[2, size(x, 1)];
  algorithm
    m := transpose([x, x]);
    y := m[2, 1] + 10*m[1, 3];
  end ft;
  function fm
    input Real x[:];
    output Real y;
  protected
    Real m[size(x, 1), 1];
  algorithm
    m := matrix(x);
    y := m[1, 1] + 10*m[3, 1];
  end fm;
  function fS input Real x[:]; output Real y; algorithm y := if String(size(x, 1)) == "3" then 1 else 0; end fS;
  // Sizes are signed Integers.
  function fn
    input Real x[:];
    output Real y;
  protected
    Integer s[1];
  algorithm
    s := size(x);
    y := 1 - size(x, 1) + 10*(if 2 < size(x, 1) - 4 then 1 else 0) + 100*s[1];
  end fn;
  model M
    Real x[3] = {time, 1, 2};
    Real s = fs(x), p = fp(x), f = ff(x, time), l = fl(x, time), c = fc(x, time);
    Real cr = fx(x, {1, 0, 0}), i = fi(x), t = ft(x), m = fm(x), st = fS(x);
    Real ls = sum(linspace(0, time, 5));
    Real n = fn(x);
  end M;
end Bi;
