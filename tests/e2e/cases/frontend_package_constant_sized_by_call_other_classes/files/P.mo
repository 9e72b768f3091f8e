package P
  function f input Integer n; output Real p[n + 1]; algorithm for i in 1:n + 1 loop p[i] := i; end for; end f;
  constant Real c[:] = f(2);
  model M Real y = c[3]*time; end M;
  model M3 Real y = 2*time; end M3;
end P;
package O
  constant Real c = 7;
  package P
    function f input Integer n; output Real p[n + 1]; algorithm for i in 1:n + 1 loop p[i] := i; end for; end f;
    constant Real c[:] = f(2);
    constant Real k = 4;
    model M4 Real y = c*time; end M4;
    model M5 Real y = k*time; end M5;
    model M6 Real y = O.P.c[1]*time; end M6;
  end P;
end O;
package PE
  function g input Integer n; output Real p[n]; algorithm for i in 1:n loop p[i] := 2*i; end for; end g;
  constant Real c[:] = g(2);
end PE;
package PD
  extends PE;
  model M Real y = c[2]*time; end M;
  model M3 Real y = 2*time; end M3;
  model M7 Real y = PD.c[2]*time; end M7;
end PD;
package PE1
  function g input Integer n; output Real p[n]; algorithm for i in 1:n loop p[i] := 2*i; end for; end g;
  constant Real c[:] = g(2); constant Real k = 5;
end PE1;
package PD3 extends PE1(k = 6); model M6 Real y = k*time; end M6; model M7 Real y = c[1]*time; end M7; end PD3;
package PD1 extends PE1; model M6 Real y = k*time; end M6; end PD1;
model UsesM6 PD3.M6 m; end UsesM6;
model ExtendsM6 extends PD3.M6; end ExtendsM6;
