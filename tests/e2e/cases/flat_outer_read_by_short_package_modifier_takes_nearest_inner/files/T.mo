package Gas
  constant Real w[2] = {0, 1};
  function g
    input Real x;
    output Real y;
  algorithm
    y := w[2]*x;
  end g;
end Gas;
model O
  outer parameter Real c;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c});
  Real p = Medium.g(x);
  Real q = c;
end O;
model W
  inner parameter Real c = 4;
  O o(x = 2);
  O o3;
end W;
model Late
  O o;
  inner parameter Real c = 5;
end Late;
model T
  inner parameter Real c = 3;
  W w1;
  Late l;
  O o2;
  O o4;
end T;
