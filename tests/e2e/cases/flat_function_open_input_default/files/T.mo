package P
  constant Real ref[2] = {1, 2};
  function f
    input Real p;
    input Real X[:] = ref;
    output Real h;
  algorithm
    h := p + sum(X);
  end f;
end P;
model T
  Real a = P.f(1.0, fill(0.0, 0));
  Real b = P.f(2.0, {1.0, 2.0, 3.0});
  Real c = P.f(3.0);
end T;
