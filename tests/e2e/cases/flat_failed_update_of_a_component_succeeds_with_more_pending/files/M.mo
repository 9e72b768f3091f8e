package P
  function f
    input String s;
    output String r;
  external "C" r = strdup(s);
  end f;
  model Data
    parameter Real n = 1;
    parameter Real a = 1;
    parameter String C1 = "x";
  end Data;
  model Tr
    parameter String g = "Dy";
    constant String C1 = f(g);
    Real y[if C1 == "D" then 1 else 2];
  end Tr;
end P;
// w's modifier updates x first: x fails, since y (reading t.g) fails.
// Then y: its update reaches x again through x.a while y.n is pending, so
// x's own dependency y is instantiated without modifiers and x succeeds;
// y's modifier reads x.a without a message and fails at t.g only.
model M
  P.Data w(a = x.n, n = y.n);
  P.Data x(n = y.n);
  P.Data y(a = x.a, C1 = t.g);
  P.Tr t;
end M;
