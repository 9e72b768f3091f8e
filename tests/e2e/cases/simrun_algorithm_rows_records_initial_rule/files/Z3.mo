model Z3 parameter Integer n = 2; Real x[2, 2]; algorithm for i in 1:2 loop x[n + 1 - i] := {1, 2}*i*time; end for; end Z3;
