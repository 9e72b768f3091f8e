package KM
  package Lib0 constant Real s = 1; function sc input Real x; output Real y; algorithm y := s*x;
   end sc; end Lib0; package LibA = Lib0(s = 2); package LibB extends Lib0(s = 3); end LibB;
   package Base constant Real a; constant Real b = 0; type T = Real; end Base; package MedA extends
   Base(a = LibA.sc(10), b = Lib0.sc(10)); end MedA; package MedB extends Base(a = LibB.sc(10), b =
   LibA.sc(1)); end MedB; model V replaceable package Medium = Base; Medium.T q = Medium.a*time;
   Real r = Medium.b*time; end V; model M5 V va(redeclare package Medium = MedA); V vb(redeclare
   package Medium = MedB); Real z = LibA.sc(time) + LibB.sc(time) + Lib0.sc(time); end M5; end KM;
