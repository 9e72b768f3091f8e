// Kinks of delayed values read by further delays. y1 = delay(time, 0.1) is
// 0 until 0.1 and t - 0.1 after it, so y = 0 until 0.3 and t - 0.3 after
// it: I(0.3) = 0, I(1) = 0.245.
package K
  model DR2
    Real y1 = delay(time, 0.1);
    Real y = delay(y1, 0.2);
    Real I(start = 0, fixed = true);
  equation
    der(I) = y;
  end DR2;
  // The kink of an event (s = 0 until 0.3, then t - 0.3) through two
  // delays: y = 0 until 0.6, then t - 0.6; I(1) = 0.08.
  model DK2
    Real s = if time >= 0.3 then time - 0.3 else 0;
    Real y1 = delay(s, 0.1);
    Real y = delay(y1, 0.2);
    Real I(start = 0, fixed = true);
  equation
    der(I) = y;
  end DK2;
  // Three delays read through expressions: y = 1 until 0.45, then
  // 1 + 2 (t - 0.45); I(0.45) = 0.45, I(1) = 1.3025.
  model DR3
    Real y1 = delay(time, 0.1);
    Real y2 = delay(2 * y1, 0.2);
    Real y = delay(y2 + 1, 0.15);
    Real I(start = 0, fixed = true);
  equation
    der(I) = y;
  end DR3;
  // One delay of time, and a delayed sine: I(1) = 0.405 and (1 - cos 9) / 10.
  model D1
    Real y = delay(time, 0.1);
    Real I(start = 0, fixed = true);
  equation
    der(I) = y;
  end D1;
  model DS
    Real y = delay(sin(10 * time), 0.1);
    Real I(start = 0, fixed = true);
  equation
    der(I) = y;
  end DS;
end K;
