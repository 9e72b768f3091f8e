package P
  function f
    input String s;
    output String r;
  external "C" r = strdup(s);
  end f;
  model Data
    parameter Real n = 1;
    parameter Real a = 1;
    parameter Real b = 1;
    parameter Real c = 1;
    parameter String C1 = "x";
    parameter String C2 = "y";
  end Data;
  model Tr
    parameter String VectorGroup = "Dy";
    parameter Real n = 1;
    parameter Real a = 1;
    parameter Real b = 1;
    parameter Real c = 1;
    constant String C1 = f(VectorGroup);
    Real x = n + a + b + c;
    Real y[if C1 == "D" then 1 else 2];
  end Tr;
end P;
model M
  P.Tr t(n = d.n, a = d.a, b = e.b, c = e.c);
  P.Data d(C1 = P.f(t.VectorGroup), n = e.n);
  P.Data e(C2 = P.f(t.VectorGroup), a = d.a);
end M;
