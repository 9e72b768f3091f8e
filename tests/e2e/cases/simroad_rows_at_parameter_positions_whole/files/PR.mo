// Whole rows and columns written in a for loop at positions read from an
// Integer parameter array.
package PR
  model AR9
    parameter Integer idx[4] = {4, 3, 2, 1};
    Real x[4, 2];
  algorithm
    for i in 1:4 loop
      x[idx[i], :] := {i, 10*i};
    end for;
  end AR9;
  model AC "columns, and Integer rows"
    parameter Integer idx[2] = {2, 1};
    Real x[4, 2];
    Integer j[2, 3];
  algorithm
    for i in 1:2 loop
      x[:, idx[i]] := {i, 10*i, 100*i, 1000*i}*time;
      j[idx[i], :] := {i, 2*i, 3*i};
    end for;
  end AC;
end PR;
