package PE
  function f
    input Real X[:];
    input Real a;
    output Real y;
  algorithm
    y := a + size(X, 1);
  end f;
end PE;
package L
  package PB
    function h
      input Real x;
      output Real y;
    algorithm
      y := 2 * x;
    end h;
  end PB;
  package PA
    function g
      input Real x;
      output Real y;
    algorithm
      y := L.PB.h(x) + 1;
    end g;
  end PA;
end L;
model M
  Real b[3] = {1, 2 + time, 3};
  Real A[2, 2] = [1, time; -1, 4];
  parameter Real X0[0] = fill(0.0, 0);
  parameter Real tab[4] = {1, 2, 3, 4};
  parameter Real T[2, 3] = [1, 2, 3; 4, 5, 6];
  Integer k(start = 1);
  Integer q;
  Integer r;
  Real m;
  Real dl;
  Real d;
  Real z;
  Real e;
  Real c;
  Real t1;
  Real t2;
equation
  q = div(integer(10 * time), 3);
  r = mod(integer(10 * time), 3);
  m = rem(10 * time, 3);
  dl = delay(time, 0.25);
  d = max(b) + min(A);
  z = arctan(time) + ln(time + 1);
  e = PE.f(X0, time);
  c = L.PA.g(time);
  when time > 0.5 then
    k = 2;
  end when;
  t1 = tab[min(k, 4)];
  t2 = T[k, k + 1] + time;
end M;
model DivZero
  parameter Integer n = 0;
  Integer q;
equation
  q = div(integer(10 * time), n);
end DivZero;
model ModZero
  parameter Integer n = 0;
  Integer q;
equation
  q = mod(integer(10 * time), n);
end ModZero;
