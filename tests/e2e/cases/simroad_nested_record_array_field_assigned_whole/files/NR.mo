package NR
  record I1 Real v[2]; end I1;
  record R1 I1 i; Real z; end R1;
  record R0 R1 r1; Real w; end R0;
  function f5 input Real k; output Real y; protected R1 r;
  algorithm r.i.v := {k, 2*k}; r.z := 0; y := r.i.v[1] + 10*r.i.v[2]; end f5;
  function f5f input Real k; output Real y; protected R1 r;
  algorithm r.i.v := fill(k, 2); r.z := 0; y := r.i.v[1] + 10*r.i.v[2]; end f5f;
  function f53 input Real k; output Real y; protected R0 r;
  algorithm r.r1.i.v := {k, 2*k}; r.r1.z := 0; r.w := 0; r.r1.i.v[2:2] := {3*k};
    y := r.r1.i.v[1] + 10*r.r1.i.v[2]; end f53;
  model M Real y = f5(time); Real yf = f5f(time); Real y3 = f53(time); end M;
end NR;
