package R6
  record A Real a = 1; Real a2 = 2*a; end A;
  function sumA input A arr[:]; output Real s;
  algorithm s := 0; for i in 1:size(arr, 1) loop s := s + arr[i].a2; end for; end sumA;
  function mkA input Real x; output A r[2]; algorithm r := {A(a = x), A(a = 2*x)}; end mkA;
  function totA input Real x; output Real s; protected A r[2]; algorithm r := mkA(x); s := r[1].a2 + r[2].a2; end totA;
  function viaTot input Real x; output Real s; algorithm s := totA(x) + 1; end viaTot;
  function one input A r; output Real s; algorithm s := r.a2; end one;
  model M8 Real y = sumA({A(a = time), A(a = 3), A()}); end M8;
  model M10 Real y = totA(time); end M10;
  model M11 Real y = viaTot(time); end M11;
  model M9 Real y = sumA({A(a = 1), A(a = 3), A()})*time + totA(2); Real z = one(A(a = time)); end M9;
end R6;
