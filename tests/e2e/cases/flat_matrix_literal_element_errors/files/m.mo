model MatrixLiteralElementErrors
  function h
    input Real x;
    output Real y;
  algorithm
    y := x;
  end h;
  function g
    input Real x;
    output Real y[1];
  algorithm
    y := [h(true), h("b")] * {x, 1};
  end g;
  Real d[1] = g(time);
  Real e[2,2] = [1, 2; {3}, 4];
end MatrixLiteralElementErrors;
