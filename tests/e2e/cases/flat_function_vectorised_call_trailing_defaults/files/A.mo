// A vectorised call whose trailing inputs are left to the function (their
// defaults read another input) still gives one call per element.
model A
  function h
    input Real x;
    input Real z = 2 * x;
    input Real q = 1;
    output Real y;
  algorithm
    y := x + z + q;
  end h;
  Real w[2] = h({time, 1});
  Real v[2] = h({time, 1}, {3, 4});
end A;
