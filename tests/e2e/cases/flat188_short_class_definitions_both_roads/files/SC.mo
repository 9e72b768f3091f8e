package SC
  record R parameter Real a = 1; parameter Real b = 2; end R;
  record R5 = R(a = 5);
  record R0 = R;
  function useR input R r; output Real y; algorithm y := r.a + 10*r.b; end useR;
  model U1 parameter R5 r = R5(b = 3); Real y = (r.a + r.b)*time; end U1;
  model U2 Real y = useR(R5())*time; end U2;
  model U3 Real y = useR(R0(a = 2))*time; end U3;
  model U4 R5 r; Real y = (r.a + r.b)*time; end U4;
  package Q
    constant Real c = 3;
    block Bk parameter Real k = c; output Real y = k*time; end Bk;
  end Q;
  model M3 = Q.Bk[2];
  model M4 = Q.Bk[2](each k = 5);
  model M6 = M3[3];
  model M7 = M3;
  model Mo Real y = time; end Mo;
  model M5 = Mo[2];
  model TE M3 m; Real s = m[1].y + m[2].y; end TE;
  model TE2 M3 m; end TE2;
  model TE5 M5 m; Real s = m[1].y + m[2].y; end TE5;
  model A1 M3 m[3](k = {{1, 2}, {3, 4}, {5, 6}}); Real s = m[3, 2].y; end A1;
  model A3 M4 m; Real s = m[1].y + m[2].y; end A3;
  model A5 M6 m; Real s = m[3, 2].y + m[1, 1].y; end A5;
  model A7 M7 m(k = {2, 4}); Real s = m[1].y + m[2].y; end A7;
end SC;
