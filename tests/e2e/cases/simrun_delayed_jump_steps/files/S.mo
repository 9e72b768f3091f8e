// The steps that end at a delayed jump, and the stops delays add.
package S
  // s jumps at 0.3, its delay at 0.5: x = 0 up to 0.5, x(1) = 0.5.
  model XS
    Real s = if time >= 0.3 then 1 else 0;
    Real x(start = 0, fixed = true);
  equation
    der(x) = delay(s, 0.2);
  end XS;
  // An echo loop: y jumps by 0.5^k at 0.05 + 0.1 k, so y(1) is the sum
  // of 0.5^k for k = 0..9 (1.998046875) and I(1) the sum of
  // 0.5^k (0.95 - 0.1 k) (1.70029296875).
  model E1
    Real u = if time >= 0.05 then 1 else 0;
    Real y;
    Real I(start = 0, fixed = true);
  equation
    y = u + 0.5 * delay(y, 0.1);
    der(I) = y;
  end E1;
  // Events that no delayed expression reads: y3 = sin(t - 0.0069) from
  // 0.0069 on (0 before), I(1) = 1 - cos(0.9931).
  model P1
    Integer k(start = 0, fixed = true);
    Real y1 = delay(sin(time), 0.0015); Real y2 = delay(y1, 0.0023); Real y3 = delay(y2, 0.0031);
    Real I(start = 0, fixed = true);
  equation
    when sample(0, 0.001) then k = pre(k) + 1; end when;
    der(I) = y3;
  end P1;
  // The events of r are none of the delay's: I0(1) = 0.3 * 0.3 / 2 + 0.3 * 0.5.
  model D0
    Real x(start = 1, fixed = true); Real y = delay(time, 0.1);
    Real r = if time < 0.2 then 0 elseif time < 0.5 then time - 0.2 else 0.3;
    Real I0(start = 0, fixed = true);
  equation
    der(x) = -x; der(I0) = r;
  end D0;
  // Bends an event makes through a discrete value and through a state's
  // derivative, off the output points: r and x are 0 up to 0.3337 and
  // t - 0.3337 after it, so y = 0 up to 0.5337 and t - 0.5337 after it,
  // y(0.8) = 0.2663 and I(1) = 0.4663^2 / 2 = 0.108717845.
  model DB
    discrete Real m(start = 0, fixed = true);
    Real r = m * (time - 0.3337);
    Real y = delay(r, 0.2);
    Real I(start = 0, fixed = true);
  equation
    when time >= 0.3337 then m = 1; end when;
    der(I) = y;
  end DB;
  model DX
    Real x(start = 0, fixed = true);
    Real y = delay(x, 0.2);
    Real I(start = 0, fixed = true);
  equation
    der(x) = if time >= 0.3337 then 1 else 0;
    der(I) = y;
  end DX;
end S;
