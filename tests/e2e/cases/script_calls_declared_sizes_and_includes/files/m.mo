// Interpreted calls whose results do or do not fit their declared sizes,
// and external functions built for calls and for a model.
function f "y has the size of the second dimension of A: too small for A*x"
  input Real A[:, :];
  input Real x[:];
  output Real y[size(A, 2)];
algorithm
  y := A*x;
end f;
function g
  input Real A[:, :];
  input Real x[:];
  output Real y[size(A, 1)];
algorithm
  y := A*x;
end g;
function mt
  input Real A[:, :];
  input Real B[:, :];
  output Real C[size(A, 1), size(B, 2)];
algorithm
  C := A*B;
end mt;
function square "C is square, the transpose of A is not"
  input Real A[:, :];
  output Real C[size(A, 1), size(A, 1)];
algorithm
  C := transpose(A);
end square;
function pair
  input Real x[:];
  output Real p[size(x, 1)];
  output Real q[size(x, 1)];
algorithm
  p := x;
  q := 2*x;
end pair;
function two "b is declared with 2 elements"
  input Real x[:];
  output Real a[size(x, 1)];
  output Real b[2];
algorithm
  (a, b) := pair(x);
end two;
// h is built first: its generated C file is named as the file tp includes.
function h
  input Real x;
  output Real y;
external "C" y = cbrt(x);
end h;
function tp
  input Real x;
  output Real y;
external "C" y = twice_plus(x) annotation(Include = "#include \"h.c\"");
end tp;
function nos
  input Real x;
  output Real y;
external "C" y = no_such_symbol_here(x);
end nos;
model M
  Real z = tp(time);
end M;
