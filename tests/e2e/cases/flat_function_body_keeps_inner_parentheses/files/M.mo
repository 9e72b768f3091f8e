package L
  function f
    input Real p;
    input Real gamma;
    input Boolean b;
    output Real h;
  algorithm
    h := p^((gamma - 1)/gamma);
    h := h + p^((gamma - 1)*gamma) - (-(p + gamma))^2;
    h := 2*h + (if b then p else gamma) + (if b then 1 else 0);
  end f;
end L;
model M
  Real y = L.f(time, 1.4, true);
end M;
