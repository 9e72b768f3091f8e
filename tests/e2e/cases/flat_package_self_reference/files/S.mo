package P
  constant Real c = 1;
  constant Real d = P.c + 1;
  package Q
    constant Real e = P.d + P.Q.g(1);
    function g
      input Real u;
      output Real y;
    algorithm
      y := 2*u;
    end g;
  end Q;
  constant Real k = P.f(3);
  function f
    input Real u;
    output Real y;
  algorithm
    y := 3*u;
  end f;
end P;
model S
  parameter Real a = P.Q.e;
  parameter Real b = P.k;
  Real x = P.Q.g(time);
end S;
