// Integer, Boolean and Real matrices built whole inside functions; each
// function's value tells the shape and the elements it read back.
function fzeros
  input Integer n;
  output Integer s;
protected
  Integer A[3, 2];
algorithm
  A := zeros(3, 2);
  A[3, 2] := n;
  s := sum(A) + size(A, 1) * 10 + size(A, 2) * 100;
end fzeros;
function fones3
  input Integer n;
  output Integer s;
protected
  Integer A[2, 3, 2];
algorithm
  A := ones(2, 3, 2);
  A[2, 3, 1] := n;
  s := sum(A);
end fones3;
function ffillvec
  input Integer n;
  output Integer s;
protected
  Integer A[3, 2];
algorithm
  A := fill({1, n}, 3);
  s := sum(A) + A[3, 2] * 100;
end ffillvec;
function fnest
  input Integer n;
  output Integer s;
protected
  Integer A[2, 2];
algorithm
  A := {fill(0, 2), {n, 1}};
  s := A[2, 1] * 10 + A[2, 2] + A[1, 1];
end fnest;
function flit
  input Integer n;
  output Integer s;
protected
  Integer A[2, 2];
  Integer B[2, 2];
algorithm
  A := {{1, 2}, {3, n}};
  B := [1, 2; 3, n];
  s := A[1, 2] * 1000 + A[2, 1] * 100 + A[2, 2] + B[2, 2] * 10000;
end flit;
function fsized
  input Integer n;
  input Integer m;
  output Integer s;
protected
  Integer A[n, m];
algorithm
  A := fill(1, n, m);
  s := sum(A) + size(A, 2) * 100;
end fsized;
function fout
  input Integer n;
  output Integer A[3, 2];
algorithm
  A := fill(n, 3, 2);
  A[1, 2] := 7;
end fout;
function fbool
  input Integer n;
  output Integer s;
protected
  Boolean B[2, 3];
algorithm
  B := fill(false, 2, 3);
  B[2, 3] := n > 1;
  s := if B[2, 3] then 7 else 1;
end fbool;
function freal
  input Real x;
  output Real s;
protected
  Real A[3, 2];
  Real B[3, 2];
algorithm
  A := fill(0.0, 3, 2);
  B := fill(0, 3, 2);
  A[2, 1] := x;
  B[3, 2] := 2 * x;
  s := sum(A) + sum(B);
end freal;
model M
  Integer k1 = fzeros(integer(3*time));
  Integer k2 = fones3(integer(3*time));
  Integer k3 = ffillvec(integer(3*time));
  Integer k4 = fnest(integer(3*time));
  Integer k5 = flit(integer(3*time));
  Integer k6 = fsized(integer(3*time), 2);
  Integer k7[3, 2] = fout(integer(3*time));
  Integer k8 = fbool(integer(3*time));
  Real r = freal(3*time);
  Integer m[3, 2] = fill(integer(3*time), 3, 2);
  parameter Integer p = fz(5);
  parameter Integer p1 = fzeros(5);
  parameter Integer p3 = ffillvec(5);
  parameter Integer p5 = flit(5);
end M;
// A model's algorithm assigns whole matrices of Integer and of Real.
model MA
  Integer A[3, 2];
  Real B[2, 2];
algorithm
  A := fill(integer(3*time), 3, 2);
  A[1, 2] := 9;
  B := fill(time, 2, 2);
end MA;
