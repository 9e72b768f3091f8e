package PS
  model P3
    parameter Integer p = 1; Real m[2, 2];
  equation
    m[2, :] = {7, 8};
  algorithm
    for j in 1:2 loop m[p, j] := j*time; end for;
  end P3;
  model P4
    parameter Integer p = 1; Real v[3];
  equation
    v[1] = 5;
  algorithm
    for i in 1:2 loop v[i + p] := i*time; end for;
  end P4;
  // A parameter bound to another parameter.
  model P5
    parameter Integer q = 2; parameter Integer p = q - 1; Real v[3];
  equation
    v[3] = 9;
  algorithm
    for i in 1:2 loop v[p + i - 1] := i*time; end for;
  end P5;
end PS;
