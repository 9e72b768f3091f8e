package Gas
  constant Real w[2] = {1, 10};
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
end Gas;
model R
  replaceable package Medium = Gas(w = {0, 1});
  Real z = Medium.g(time);
  Real c = Medium.g(1);
end R;
model L
  constant Real c = 1;
  package Medium = Gas(w = {0, c});
  Real z = Medium.g(time);
  Real k = Medium.g(1);
end L;
model U
  L l3(c = 3);
end U;
model T
  extends L(c = 5);
  R r1;
  R r2(redeclare package Medium = Gas(w = {0, 2}));
  R r3(redeclare package Medium = Gas);
  L l;
  L l2(c = 7);
  U u;
  U u2(l3(c = 4));
end T;
