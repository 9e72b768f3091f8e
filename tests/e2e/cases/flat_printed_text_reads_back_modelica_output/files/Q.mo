// Brackets where precedence or associativity needs them, element-wise
// operators with their dot: the printed text reads back as the same model.
model Q
  function h
    input Boolean c1;
    input Boolean c2;
    input Boolean c3;
    input Real a;
    input Real b;
    input Real c;
    input Real v[3];
    input Real w[3];
    output Boolean r;
    output Real p;
    output Real u[3];
  algorithm
    r := (c1 or c2) and c3;
    p := (a^b)^c + a^(b^c) + (-2.0)^a;
    u := v .* w + v ./ w + v .^ 2 - (v - w);
  end h;
  parameter Integer k = 2;
  Real x;
  Real y;
  Real z;
  Real v[3] = {1,2,3} .* {time,2,3};
  Boolean b1;
  Boolean b4;
  Real p;
  Real u[3];
  Boolean b2 = time > 1;
  Boolean b3 = time > 2;
equation
  x = (-2.0)^time + time / (k + 1) + 2.0 ^ (k*2);
  y = (x^time)^2.0 + x^(time^2.0);
  z = time - (x - y) - (-(x + y));
  b1 = (b2 or b3) and b2;
  (b4, p, u) = h(b2, b3, b1, x, y, z, v, {1,2,3});
end Q;
