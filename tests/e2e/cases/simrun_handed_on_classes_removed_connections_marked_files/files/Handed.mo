// Each class handed on by redeclare ... = <its own name> is the one the
// instance received: y = M.c*time with M.c = 2 (P1) wherever P1 was given
// further out, 1 (P0) where nothing was, 3 where P1(c = 3) was.
package P0 constant Real c = 1; end P0;
package P1 constant Real c = 2; end P1;
model Leaf replaceable package M = P0; Real y = M.c*time; end Leaf;
model LeafK extends Leaf; parameter Real k = 0; end LeafK;
model Mid
  replaceable package M = P0;
  LeafK l(redeclare package M = M, k = M.c);
  Real own = M.c*time;
end Mid;
model TopP replaceable package M = P0; Mid mid(redeclare package M = M); end TopP;
model ByExtends extends TopP(redeclare package M = P1); end ByExtends;
model MidArray replaceable package M = P0; Leaf l[2](redeclare each package M = M); end MidArray;
model XA Real x = 1; end XA;
model XB Real x = 2; end XB;
model LeafX replaceable model X = XA; X x; end LeafX;
model MidX replaceable model X = XA; LeafX l(redeclare model X = X); end MidX;
model MidXc replaceable model X = XA; LeafXc l(redeclare X x); end MidXc;
model LeafXc replaceable XA x; end LeafXc;
function f0 input Real u; output Real v; algorithm v := u; end f0;
function f1 input Real u; output Real v; algorithm v := 2*u; end f1;
model LeafF replaceable function f = f0; Real y = f(time); end LeafF;
model MidF replaceable function f = f0; LeafF l(redeclare function f = f); end MidF;
model Handed
  Mid mid(redeclare package M = P1);
  Mid dflt;
  Mid modded(redeclare package M = P1(c = 3));
  TopP topMod(redeclare package M = P1(c = 3));
  TopP top(redeclare package M = P1);
  ByExtends ext;
  MidArray arr(redeclare package M = P1);
  MidX mx(redeclare model X = XB);
  MidXc mc(redeclare model X = XB);
  MidF mf(redeclare function f = f1);
  MidF mf0;
  LeafF lf(redeclare function f = f1);
  LeafF lf0;
end Handed;
