model Cc
  Real m[1, 3];
  Real b[2, 2] = {{2, 3}, {4, 5}}*time;
  Real n[2, 3];
  Real b1[1, 2] = {{2, 3}}*time;
  Real q[1, 3];
  Real c3[1, 1, 4] = cat(3, {{{1, 2}}}*time, {{{3, 4}}}*time);
equation
  m = [time, zeros(1, 2)];
  n = [b, {{4}, {4}}];
  q = [b1, 4];
end Cc;
