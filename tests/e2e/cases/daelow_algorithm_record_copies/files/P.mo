package P
  // A parameter is fixed while the model runs: an algorithm that writes
  // one, whole or as a field of a record assigned whole, is refused by
  // name (constant fields are left out of the assignment, see Q.K1).
  record RP Real a; parameter Real p = 1; end RP;
  record NP Real b; RP k; end NP;
  record RKP Real a; constant Real c = 3; parameter Real p = 2; end RKP;
  function f input Real x; output RP r; algorithm r := RP(a = x); end f;
  function g input Real x; output RP r; output Real y; algorithm r := RP(a = x); y := 2*x; end g;
  model C1 RP r1; RP r2; equation r1.a = time; algorithm r2 := r1; end C1;
  model C2 RP r2; algorithm r2 := RP(a = time); end C2;
  model C3 RP r1; RP r2; equation r1.a = time; algorithm r2.a := r1.a; r2.p := 2; end C3;
  model C4 NP n1; NP n2; equation n1.b = time; n1.k.a = time; algorithm when time > 0.5 then n2 := n1; end when; end C4;
  model C5 RP rs[2]; RP r1; equation r1.a = time; algorithm for i in 1:2 loop rs[i] := r1; end for; end C5;
  model C6 RP r3; Real y; algorithm r3 := f(time); (r3, y) := g(time); end C6;
  model C7 parameter RP q = RP(a = 1); RP r1; equation r1.a = time; algorithm if time > 0.5 then q := r1; end if; end C7;
  model C8 RKP r1; RKP r2; equation r1.a = time; algorithm r2 := r1; end C8;
  // Read, a parameter field does not stop the record's variable fields
  // being assigned one by one.
  model V RP r1; RP r2(p = 3); Real y; equation r1.a = time; y = r1.p + r2.p + r2.a; algorithm r2.a := r1.a; end V;
end P;
