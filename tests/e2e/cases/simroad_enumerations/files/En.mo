package En
  type E = enumeration(a, b, c);

  function weight
    input E x;
    output Integer y;
  algorithm
    y := if x == E.c then 10 * Integer(x) else Integer(x);
  end weight;

  type F = E(min = E.b);

  model Part
    discrete E d;
  end Part;

  // A when-equation assigns an enumeration variable; its start value and a
  // parameter go through the initial-values file. Without a start value an
  // enumeration variable starts at the min of its type, or at its first
  // literal (a parameter without a value too).
  model Assign
    parameter E p = E.c;
    discrete E e(start = E.b);
    discrete E g[2](start = {E.c, E.a});
    Integer k;
    Integer kp;
    Integer kg;
    E u;
    parameter E pu;
    E us[2];
    F f;
    Part s;
    Integer ku;
  equation
    when time > 0.5 then
      e = E.c;
      g[1] = E.b;
      g[2] = E.c;
      u = E.c;
      us = {E.b, E.c};
      f = E.c;
      s.d = E.b;
    end when;
    k = weight(e);
    kp = weight(p);
    kg = Integer(g[1]) * 10 + Integer(g[2]);
    ku = 10000 * Integer(u) + 1000 * Integer(pu) + 100 * Integer(us[2]) + 10 * Integer(f) + Integer(s.d);
  end Assign;

  // Relations on enumeration values in when conditions: e is discrete, f is
  // not declared so.
  model Relations
    discrete E e(start = E.a);
    E f;
    Real x(start = 0);
    Real y(start = 0);
    Real w(start = 0);
    Integer n(start = 0);
    Integer m(start = 0);
  equation
    der(x) = 1;
    when x > 0.5 then
      e = E.b;
    end when;
    f = if x > 0.25 then E.c else E.a;
    when e == E.b then
      y = x;
    end when;
    when e > E.a then
      n = 5;
    end when;
    when f == E.c then
      w = x;
    end when;
    when f >= E.c then
      m = 3;
    end when;
  end Relations;

  function two
    input Real u;
    output Real a;
    output Real b;
  algorithm
    a := u;
    b := 2 * u;
  end two;

  // A tuple assigned in a when-equation is refused, with what and where.
  model Refused
    Real a(start = 0);
    Real b(start = 0);
  equation
    when time > 0.5 then
      (a, b) = two(time);
    end when;
  end Refused;
  // Connectors with components of one enumeration type: a scalar, an array
  // and a parameter, connected as potentials of one set.
  connector CE
    E s;
    E v[2];
    parameter E q;
  end CE;

  block Src
    output CE y(q = E.c);
  equation
    y.s = if time < 0.5 then E.a else E.b;
    y.v = {E.c, y.s};
  end Src;

  block Snk
    input CE u(q = E.c);
    Integer k = Integer(u.s);
    Integer kv = 10 * Integer(u.v[1]) + Integer(u.v[2]);
    Boolean isB = u.s == E.b;
  end Snk;

  model Connected
    Src src;
    Snk snk;
  equation
    connect(src.y, snk.u);
  end Connected;
end En;
