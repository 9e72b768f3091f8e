// A record bound to a function's record result of parameters takes the
// fields from its value; bound to a result that varies in time, or in an
// equation of the whole record, it stays refused.
package R1
  record S Real T; Real p; end S;
  function mk input Real p; input Real T; output S s; algorithm s := S(T = T, p = p); end mk;
  function useS input S s; output Real y; algorithm y := s.T + s.p; end useS;
  model M1 parameter Real T = 300; S st = mk(1e5, T); end M1;
  model Ctor parameter Real T = 300; S st = S(T = T, p = 1e5); end Ctor;
  model Arr parameter Real T = 300; S st[2] = {mk(1e5, T), mk(2, T)}; end Arr;
  model Arg parameter Real T = 300; Real y = useS(mk(1e5, T)); Real z = useS(mk(1e5, time)); end Arg;
  model M2 parameter Real T = 300; S st = mk(1e5, T*time); end M2;
  model M3 parameter Real T = 300; S st; equation st = mk(1e5, T); end M3;
end R1;
