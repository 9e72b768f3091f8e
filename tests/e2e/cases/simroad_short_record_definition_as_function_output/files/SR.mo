package SR
  record R parameter Real a = 1; parameter Real b = 2; end R;
  record R5 = R(a = 5);
  record W R5 q; Real z; end W;
  function mk5 input Real b; output R5 r; algorithm r.b := b; end mk5;
  function mkW input Real b; output W w; algorithm w.q.b := b; w.z := 100; end mkW;
  function useR input R r; output Real y; algorithm y := r.a + 10*r.b; end useR;
  function useW input W w; output Real y; algorithm y := useR(w.q) + w.z; end useW;
  model M
    Real y = useR(mk5(time));
    Real v = useW(mkW(time));
  end M;
end SR;
