// A single target of a call with several outputs takes the first, in a
// model algorithm and in a function body, as the left side of an equation
// does: the target is padded with wildcards.
model A
  function f
    input Real x;
    output Real y1;
    output Integer y2;
  algorithm
    y1 := x;
    y2 := 2;
  end f;
  function g "the first output an array"
    input Real x;
    output Real v[2];
    output Real w;
  algorithm
    v := {x, 2*x};
    w := 3*x;
  end g;
  function h "takes f's first output in its body"
    input Real x;
    output Real y;
  algorithm
    y := f(x);
    y := y + 10;
  end h;
  constant Real k = h(1.0);
  Real e, c, r;
  Real v[2];
  Integer n;
equation
  n = 1;
algorithm
  e := f(time);
  c := f(1.0);
  v := g(time);
  r := h(time);
end A;
