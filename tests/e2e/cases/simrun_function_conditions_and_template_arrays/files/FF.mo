model FF
  function swapRowsF
    input Real M[3, 2];
    input Integer i;
    input Integer j;
    output Real R[3, 2];
  algorithm
    R := M;
    R[{i, j}, :] := M[{j, i}, :];
  end swapRowsF;
  Real F[3, 2] = swapRowsF([1, 2; 3, 4; 5, 6*time], 1, 3);
end FF;
