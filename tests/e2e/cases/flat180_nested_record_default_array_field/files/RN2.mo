package RN2
  record Inner Real v[3] = {1, 2, 3}; Real s = sum(v); end Inner;
  record Ob Inner i; Real w = i.v[2]; end Ob;
  record Outer Inner i; Real w = i.s + i.v[2]; end Outer;
  record Oc Inner i; Real w = i.v[integer(i.s) - 4]; end Oc;
  function ub input Ob o; output Real y; algorithm y := o.w; end ub;
  function useO input Outer o; output Real y; algorithm y := o.w; end useO;
  function mkOuter input Real a; output Outer o; algorithm o := Outer(i = Inner(v = {a, a, a})); end mkOuter;
  function that input Outer o; output Real y; algorithm y := o.w + o.i.s; end that;
  function uc input Oc o; output Real y; algorithm y := o.w; end uc;
  model Mb Real y = ub(Ob(i = Inner(v = {1, time, 1}))); end Mb;
  model Mt Real y = that(mkOuter(time)); end Mt;
end RN2;
