// The function f of component b, changed by b's modifier, and the function
// f of package b are two functions.
package b
  function f
    input Real u;
    output Real y;
  algorithm
    y := 100*u;
  end f;
end b;
model LK
  constant Real k = 1;
  function f
    input Real u;
    output Real y;
  algorithm
    y := k*u;
  end f;
  Real y = f(time);
end LK;
model Other
  Real z = b.f(time);
end Other;
model NM
  LK b(k = 5);
  Other o;
end NM;
