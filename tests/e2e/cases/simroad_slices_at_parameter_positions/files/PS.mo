// Parts of model arrays written at positions read from an Integer parameter
// array, and slices of model vectors read at ranges computed in a loop.
package PS
  model AR8
    parameter Integer idx[4] = {4, 3, 2, 1};
    Real x[4, 2];
  algorithm
    for i in 1:4 loop
      x[idx[i], 1:2] := {i, 10*i};
    end for;
  end AR8;
  model PW "rows and columns at parameter positions in a while loop, an Integer target, a Boolean read"
    parameter Integer idx[4] = {4, 3, 2, 1};
    parameter Integer col[2] = {2, 1};
    parameter Boolean b[2] = {true, false};
    Real x[4, 2];
    Real y[4, 2];
    Integer j[4, 2];
    Real z[2];
    Integer n;
  algorithm
    n := 0;
    while n < 4 loop
      n := n + 1;
      x[idx[n], :] := {n, 10*n};
    end while;
    n := 0;
    while n < 2 loop
      n := n + 1;
      y[:, col[n]] := {n, 10*n, 100*n, 1000*n}*time;
    end while;
    for i in 1:4 loop
      j[idx[i], 1:2] := {i, -i};
    end for;
    for i in 1:2 loop
      z[i] := if b[col[i]] then 1 else 2;
    end for;
  end PW;
  model RS2
    parameter Integer c = 2;
    Real v[6] = {1, 2, 3, 4, 5, 6};
    Real m[3, 2];
  algorithm
    for k in 1:3 loop
      m[k, :] := v[(k - 1)*c + 1:k*c];
    end for;
  end RS2;
  model RV "ranges of the loop variable alone, of a parameter vector, of a varying vector, of Integers, Booleans and Strings, as a target; constant slices"
    parameter Real p[6] = {1, 2, 3, 4, 5, 6};
    parameter Integer iv[6] = {1, 2, 3, 4, 5, 6};
    parameter Boolean bv[4] = {true, false, false, true};
    parameter String sv[4] = {"a", "b", "c", "d"};
    Real v[6] = {1, 2, 3, 4, 5, 6}*time;
    Real m1[3, 2];
    Real m2[3, 2];
    Integer mi[3, 2];
    Boolean bm[2, 2];
    String s2[2];
    Real w[6];
    Real c[3, 2];
    Real ok;
  algorithm
    for k in 1:3 loop
      m1[k, :] := v[2*k - 1:2*k];
      m2[k, :] := p[2*k - 1:2*k];
      mi[k, :] := iv[2*k - 1:2*k];
      w[2*k - 1:2*k] := v[7 - 2*k:8 - 2*k];
    end for;
    for k in 1:2 loop
      bm[k, :] := bv[2*k - 1:2*k];
      s2 := sv[2*k - 1:2*k];
    end for;
    ok := if s2[1] == "c" and s2[2] == "d" then 1 else 0;
    c[1, :] := v[1:2];
    c[2, :] := v[3:4];
    c[3, :] := v[5:6];
  end RV;
end PS;
