package RB
  record R Real a; Real b; end R;
  // An array of records written in a loop: each pass writes both fields of
  // the element at the iterator; at constant positions the same.
  model Q4 R rs[2]; algorithm for i in 1:2 loop rs[i] := R(i*time, i); end for; end Q4;
  model Q4c R rs[2]; algorithm rs[1] := R(1*time, 1); rs[2] := R(2*time, 2); end Q4c;
  // A record element under an if in the loop, and a loop that also writes
  // a scalar: only the passes' own targets.
  model Q5 R rs[3]; Real s;
  algorithm
    s := 0;
    for i in 1:3 loop
      if i > 1 then rs[i] := R(i*time, -i); else rs[i] := R(0, 0); end if;
      s := s + i;
    end for;
  end Q5;
  // Whole rows written without ":", at the iterator and at a parameter's
  // position.
  model Z2 Real x[2, 2]; algorithm for i in 1:2 loop x[i] := {1, 2}*i*time; end for; end Z2;
  model Z3 parameter Integer n = 2; Real x[2, 2];
  algorithm for i in 1:2 loop x[n + 1 - i] := {1, 2}*i*time; end for; end Z3;
  // Blocks of a three-dimensional array, in loops and at constant positions.
  model Y1 Real x[2, 2, 2]; algorithm for i in 1:2 loop x[i, :, :] := {{1, 2}, {3, 4}}*i*time; end for; end Y1;
  model Y2 Real x[2, 2, 2]; algorithm for i in 1:2 loop x[:, :, i] := {{1, 2}, {3, 4}}*i*time; end for; end Y2;
  model Y3 Real x[2, 2, 2];
  algorithm for i in 1:2 loop x[i, 1, :] := {1, 2}*time; x[i, 2, :] := {3, 4}; end for; end Y3;
  model Y4 Real x[2, 2, 2]; algorithm for i in 1:2 loop x[i] := {{1, 2}, {3, 4}}*i*time; end for; end Y4;
  model Y6 Real x[2, 2, 2];
  algorithm x[1, :, :] := {{1, 2}, {3, 4}}*time; x[2, :, :] := {{1, 2}, {3, 4}}; end Y6;
  // The same blocks in equations: small ones expanded element by element,
  // one of 20 rows indexed along its first whole dimension.
  model YE Real x[2, 2, 2]; equation for i in 1:2 loop x[i, :, :] = {{1, 2}, {3, 4}}*i*time; end for; end YE;
  model YE2 Real x[2, 2, 2]; equation for i in 1:2 loop x[:, i, :] = {{1, 2}, {3, 4}}*i*time; end for; end YE2;
  model YF Real x[2, 20, 2];
  equation for i in 1:2 loop x[i, :, :] = {{j + 100*k + 1000*i for k in 1:2} for j in 1:20}*time; end for; end YF;
  model QL R rs1[2]; R rs2[2];
  equation rs1[1].a = time; rs1[1].b = 1; rs1[2].a = 2*time; rs1[2].b = 2;
  algorithm for i in 1:2 loop rs2[i] := rs1[i]; end for; end QL;
end RB;
