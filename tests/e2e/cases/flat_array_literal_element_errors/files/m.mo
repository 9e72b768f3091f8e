model ArrayLiteralElementErrors
  function h
    input Real x;
    output Real y;
  algorithm
    y := x;
  end h;
  function g
    input Real x;
    output Real y;
  algorithm
    y := {h(true), h("b")} * {x, 1};
  end g;
  Real d = g(time);
end ArrayLiteralElementErrors;
