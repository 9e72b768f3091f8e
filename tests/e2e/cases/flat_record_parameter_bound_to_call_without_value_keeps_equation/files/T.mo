// Record parameters and constants bound to calls the interpreter cannot run
// (their output is declared with a value and then set field by field,
// which the interpreter does not run) keep the equation of the whole
// record; bound to calls it can run, their fields take the values.
package Q
  record R Real x; Real y; end R;
  record S R a; Real z; end S;
  function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  function mk2 input Real a; output R r; algorithm r := R(a, 2*a); end mk2;
  function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
  model M
    parameter Real p = 2;
    parameter R r3 = mk(4);
    constant R r4 = mk(5);
    parameter R r5 = mk(p);
    parameter R r8 = r3;
    parameter R ra[2] = {mk(1), mk(2)};
    parameter S s1 = mks(1);
    parameter S s2 = S(mk(1), 3);
    parameter R r7(x(start = 1)) = mk(2);
    parameter R r6 = mk2(p);
    constant R r11 = mk2(3);
    parameter R rb[2] = {mk2(1), mk2(2)};
  end M;
end Q;
model T
  extends Q.M;
end T;
