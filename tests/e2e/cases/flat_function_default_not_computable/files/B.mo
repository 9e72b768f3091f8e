// An input in front of a named argument that gets no value is an error, not
// a call with the named argument moved into its place.
model B
  function w
    input Real x;
    input Real q;
    output Real y;
  algorithm
    y := x + q;
  end w;
  Real e = w(q = 2);
end B;
