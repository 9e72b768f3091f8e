package R2 record Rb Real a = 1; Real b = 2*a; end Rb; record Ro Rb i(a = 3); Real c = i.b +
   1; end Ro; function oc input Ro o; output Real y; algorithm y := o.c + o.i.a; end oc; model C
   Real y11 = oc(Ro(i = Rb(a = time))); Real y12 = oc(Ro(i = Rb(a = time, b = 1))); Real y13 =
   oc(Ro(c = 5)); end C; end R2;
