package R
  function rdiv
    input Real a;
    input Real b;
    output Real c;
  algorithm
    c := a / b;
  end rdiv;
  function shifted "a divisor that is more than a name"
    input Real a;
    input Real b;
    output Real c;
  algorithm
    c := a / (b - 1.0);
  end shifted;
  function pick
    input Real v[:];
    input Integer k;
    output Real y;
  algorithm
    y := v[k];
  end pick;
  function pickLocal "an index into a local matrix"
    input Integer i;
    input Integer j;
    output Real y;
  protected
    Real m[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  algorithm
    y := m[i, j];
  end pickLocal;
  function guarded "the guards keep the faults out of reach"
    input Real v[:];
    input Integer k;
    input Real b;
    output Real y;
  algorithm
    y := -1.0;
    if k <= size(v, 1) then
      y := v[k];
    end if;
    y := if b == 0 then y else y / b;
  end guarded;
  function nested "a fault inside a nested call fails the outer one"
    input Real b;
    output Real y;
  algorithm
    y := 1 + rdiv(2.0, b);
  end nested;
  function ipow "an Integer power"
    input Integer a;
    input Integer n;
    output Integer p;
  algorithm
    p := a ^ n;
  end ipow;
  function rpow "an Integer power wanted as a Real"
    input Integer a;
    input Integer n;
    output Real p;
  algorithm
    p := a ^ n;
  end rpow;
  function ipowPlus "an Integer power inside an Integer sum wanted as a Real"
    input Integer a;
    input Integer n;
    output Real p;
  algorithm
    p := a ^ n + 1;
  end ipowPlus;
end R;
