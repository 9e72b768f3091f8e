package P
  package Base
    constant Real h_default = h_X(X_default);
    constant Real X_default[nX] = fill(1/nX, nX);
    constant Integer nX = 2;
    record State
      Real X[nX];
    end State;
    function setState
      input Real X[:];
      output State s;
    algorithm
      s := State(X=X);
    end setState;
    function h_s
      input State s;
      output Real h;
    algorithm
      h := sum(s.X);
    end h_s;
    function h_X
      input Real X[:];
      output Real h;
    algorithm
      h := h_s(setState(X));
    end h_X;
  end Base;
  package Gas
    extends Base;
  end Gas;
  package Cycle
    constant Real c = f(1);
    constant Real d = 2;
    function f
      input Real x;
      output Real y;
    algorithm
      y := x + c + d;
    end f;
  end Cycle;
  model M
    package Medium = Gas;
    package Q = Cycle;
    Real x = Medium.h_default;
    Real y = Q.c;
    Real z = Q.d;
  end M;
end P;
model M extends P.M; end M;
