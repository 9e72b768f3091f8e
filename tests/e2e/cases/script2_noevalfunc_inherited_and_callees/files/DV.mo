package DV
  record R Real a; Real b; end R;
  function f input Real x; input R r; output Real y;
    annotation(derivative(noDerivative = r) = fd);
  algorithm y := r.a*x; end f;
  function fd input Real x; input R r; input Real dx; output Real dy;
  algorithm dy := r.a*dx; end fd;
  function h input Real x; output Real y;
    annotation(derivative(noDerivative = x) = hd);
  algorithm y := f(x, R(a = 3, b = 4)) + 1; end h;
  function hd input Real x; input Real dx; output Real dy;
  algorithm dy := 3*dx; end hd;
end DV;
