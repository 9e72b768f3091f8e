package DR record Data Real a; Real b; end Data; package P constant Data d = Data(2.0, 3.0);
   function g input Data r; input Real x; output Real y; algorithm y := r.a*x + r.b; end g;
   function f input Real x; output Real y; algorithm y := g(d, x); end f; end P; model M Real y =
   P.f(time); end M; end DR;
