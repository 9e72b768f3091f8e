// A default names the function's own input even where the scope the
// function is found in has a variable of the same name.
model A
  function h
    input Real x;
    input Real z = 2 * x;
    input Real q = 1;
    output Real y;
  algorithm
    y := x + z + q;
  end h;
  Real x = 10;
  Real y1 = h(time);
  Real y2 = h(time, q = 3);
  Real y3 = h(time, 3);
end A;
