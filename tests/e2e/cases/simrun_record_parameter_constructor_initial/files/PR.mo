package PR
  record R
    Real a;
    Real b;
  end R;
  model PRec
    parameter Real a0(fixed = false);
    parameter R r = R(a = a0, b = 2*a0);
    Real y = r.a + r.b;
  initial equation
    a0 = 1.25;
  end PRec;
  record S
    R r;
    Real c;
  end S;
  record RA
    Real v[2];
  end RA;
  record RD
    Integer n;
    Real a;
    Real b = 5;
  end RD;
  // A record of records, an array field, a default and an Integer field,
  // and the record in a component.
  model Forms
    parameter Real a0(fixed = false);
    parameter S s = S(r = R(a = a0, b = 1), c = a0);
    parameter RA ra = RA(v = {a0, 2*a0});
    parameter RD rd = RD(n = 2, a = a0);
    Real ys = s.r.a + s.r.b + s.c;
    Real ya = ra.v[1] + ra.v[2];
    Real yd = rd.n + rd.a + rd.b;
  initial equation
    a0 = 1.25;
  end Forms;
  model Top
    PRec p;
    Real z = 2*p.y;
  end Top;
  // Bound as a whole to what is no constructor call: refused, naming it.
  function mk
    input Real x;
    output R r;
  algorithm
    r := R(x, 2*x);
  end mk;
  model Fn
    parameter Real a0(fixed = false);
    parameter R r = mk(a0);
    Real y = r.a + r.b;
  initial equation
    a0 = 1.25;
  end Fn;
  model Cond
    parameter Real a0(fixed = false);
    parameter R r = if a0 > 1 then R(a0, 1) else R(0, 0);
    Real y = r.a + r.b;
  initial equation
    a0 = 1.25;
  end Cond;
end PR;
