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
  replaceable package Medium = Gas;
  constant Real c = 1;
  Real k = Medium.g(1);
  Real d = c;
end R;
model U
  R r;
end U;
model T
  // g's body is (w[1] + w[2]) * x, so k shows which package an element got.
  R rr[2](redeclare package Medium = Gas(w = {0, 2}));
  R rc[2](redeclare package Medium = Gas(w = {0, 3}), c = {3, 7});
  R rs[2, 2](redeclare package Medium = Gas(w = {0, 4}));
  R r2[2, 2](c = {{1, 2}, {3, 4}}, redeclare package Medium = Gas(w = {0, 5}));
  R re[2](redeclare each package Medium = Gas(w = {0, 6}));
  U u[2](r(redeclare package Medium = Gas(w = {0, 7}), c = {8, 9}));
  R rn[2];
  R one(redeclare package Medium = Gas(w = {0, 12}));
end T;
