model FR
  function rev2
    input Real x[:];
    output Real y[size(x, 1)];
  algorithm
    y[size(x, 1):-1:1] := x;
  end rev2;
  function perm
    input Real x[:];
    output Real y[size(x, 1)];
  algorithm
    y[{2, 3, 1}] := x;
  end perm;
  function blk2
    input Real a;
    output Real K[2, 4];
  algorithm
    K := zeros(2, 4);
    K[1, 2:3] := {a, 2*a};
  end blk2;
  function swapRows
    input Real M[:, :];
    input Integer i;
    input Integer j;
    output Real R[size(M, 1), size(M, 2)];
  algorithm
    R := M;
    R[{i, j}, :] := M[{j, i}, :];
  end swapRows;
  function rowSet
    input Real a;
    input Integer k;
    output Real A[3, 2];
  algorithm
    A := zeros(3, 2);
    A[k, :] := {a, 2*a};
    A[1:2, 2] := {7, 8};
  end rowSet;
  Real r[3] = rev2({time, 2, 3});
  Real p[3] = perm({1, 2, 3*time});
  Real K[2, 4] = blk2(2.0*time);
  Real S[3, 2] = swapRows([1, 2; 3, 4; 5, 6*time], 1, 3);
  Real A[3, 2] = rowSet(2*time, 3);
end FR;
