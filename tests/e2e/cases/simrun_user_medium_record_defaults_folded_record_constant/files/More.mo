// Further forms beside the ones of KM, R2 and DR.
package KX
  package Base constant Real a; constant Real b = 0; type T = Real; end Base;
  // The extends modifier names a function and a constant the package itself declares.
  package MedC extends Base(a = f2(10), b = k2); constant Real k2 = 4;
    function f2 input Real x; output Real y; algorithm y := 5*x; end f2; end MedC;
  model V replaceable package Medium = Base; Medium.T q = Medium.a*time; Real r = Medium.b*time; end V;
end KX;
package KY
  // A medium of another package extending one of KM: what its modifier names
  // is found where the modifier was written.
  package MedE extends KM.MedA; end MedE;
  model W KM.V ve(redeclare package Medium = MedE); KX.V vc(redeclare package Medium = KX.MedC); end W;
end KY;
package DR2
  record Data Real a; Real b; end Data;
  record Outer Data d; Real c; end Outer;
  package P constant Data d = Data(2.0, 3.0); constant Outer o = Outer(Data(1.0, 2.0), 5.0);
    constant Data ds[2] = {Data(1.0, 1.0), Data(4.0, 0.0)};
    function g input Data r; input Real x; output Real y; algorithm y := r.a*x + r.b; end g;
    function h input Outer r; input Real x; output Real y; algorithm y := g(r.d, x) + r.c; end h;
    function f input Real x; output Real y; algorithm y := g(d, x) + h(o, x) + g(ds[2], x); end f;
  end P;
  model M Real y = P.f(time); Real y2 = P.g(P.d, time); end M;
end DR2;
// One model of them all, so that each road builds once.
model All
  KM.M5 km; R2.C r2; DR.M dr; KY.W w; DR2.M dr2;
end All;
