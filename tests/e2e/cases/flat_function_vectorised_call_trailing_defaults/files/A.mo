// A vectorised call whose trailing defaults read a vectorised input gives
// one call per element, each default worked out from that element.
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
