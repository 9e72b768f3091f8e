package P
  function f
    input String s;
    output String r;
  external "C" r = strdup(s);
  end f;
  model Data
    parameter Real a1 = 1;
    parameter Real a2 = 1;
    parameter String C1 = "x";
  end Data;
  model Tr
    parameter String g = "Dy";
    parameter Real a1 = 1;
    parameter Real a2 = 1;
    constant String C1 = f(g);
    Real y[if C1 == "D" then 1 else 2];
  end Tr;
end P;
model M
  P.Tr t(a1 = r1.a1, a2 = r1.a2);
  P.Data r1(C1 = P.f(t.g), a1 = r2.a1, a2 = r2.a2);
  P.Data r2(C1 = P.f(t.g), a1 = r1.a1, a2 = r1.a2);
end M;
