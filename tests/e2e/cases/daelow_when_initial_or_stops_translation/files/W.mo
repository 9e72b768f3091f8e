model W3
  Real s(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(s) = 1;
  when initial() or s > 0.5 then
    n = pre(n) + 1;
  end when;
end W3;

package F
  partial model Base
    Real s(start = 0, fixed = true);
    Integer n(start = 0, fixed = true);
  equation
    der(s) = 1;
  end Base;
  model Right
    extends Base;
  equation
    when s > 0.5 or initial() then
      n = pre(n) + 1;
    end when;
  end Right;
  model Time
    extends Base;
  equation
    when initial() or time > 0.5 then
      n = pre(n) + 1;
    end when;
  end Time;
  model Sample
    extends Base;
  equation
    when initial() or sample(0.5, 1) then
      n = pre(n) + 1;
    end when;
  end Sample;
  model Elsewhen
    extends Base;
  equation
    when s > 0.8 then
      n = pre(n) + 10;
    elsewhen s > 0.2 or initial() then
      n = pre(n) + 1;
    end when;
  end Elsewhen;
  model Alg
    extends Base;
  algorithm
    when s > 0.2 then
      n := pre(n) + 10;
    elsewhen s > 0.5 or initial() then
      n := pre(n) + 1;
    end when;
  end Alg;
  model Inner
    Right r;
    Real z = 2 * r.s;
  end Inner;
  model Vector
    extends Base;
  equation
    when {initial(), s > 0.5} then
      n = pre(n) + 1;
    end when;
  end Vector;
end F;
