model E
  // An end subscript next to the iterator counts from the last element.
  function rev
    input Real v[:];
    output Real r[size(v, 1)];
  algorithm
    r := {v[end - i + 1] for i in 1:size(v, 1)};
  end rev;
  function weighted
    input Real v[3];
    output Real y;
  algorithm
    y := sum(v[end - i + 1] * i for i in 1:3);
  end weighted;
  Real v[3] = {1, 2, time};
  Real r[3] = rev(v);
  Real y = weighted(v);
  Real z = sum(v[end - i + 1] * i for i in 1:3);
  Real w = max(v[end + 1 - 2 * i] for i in 1:2);
end E;
