package Gas
  constant Real w[2] = {1, 10};
  type H = Real(max = 1e7);
  record State
    Real p;
  end State;
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
  function h
    input State s;
    output H e;
  algorithm
    e := w[2] * s.p;
  end h;
end Gas;
model M
  package Medium = Gas(w = {0, 1});
  Medium.State st(p = time);
  Real y = Medium.g(time);
  Real c = Medium.g(1);
  Medium.H e = Medium.h(st);
end M;
model Bounded
  package Medium = Gas(H(max = 1e6));
  Real z = Medium.g(time);
end Bounded;
model M2
  extends M;
  Real u = 2;
end M2;
model B2
  extends Bounded;
end B2;
model T
  extends M2;
  B2 b;
  M m;
end T;
