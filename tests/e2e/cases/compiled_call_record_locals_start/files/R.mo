package R
  // Fields of record locals read before anything is written into them:
  // numbers start at 0, false, the empty String, an enumeration at its first
  // literal, nested records and array fields likewise.
  type E = enumeration(p, q, r);

  record In
    Real c;
    String s;
    E e;
  end In;

  record P
    Real a;
    Integer b;
    Boolean f;
    In i;
    Real v[2];
    Integer w[2];
  end P;

  record Q
    E k[2];
  end Q;

  function scalars
    input Real x;
    output Real y;
  protected
    P p;
  algorithm
    y := p.a + p.b + (if p.f then 100 else 0) + x;
  end scalars;

  function nested
    input Real x;
    output Real y;
  protected
    P p;
  algorithm
    y := p.i.c + x + 1000 * Integer(p.i.e) + (if p.i.s == "" then 10000 else 0);
  end nested;

  function arrays
    input Real x;
    output Real y;
  protected
    P p;
  algorithm
    y := p.v[1] + p.v[2] + x + 10 * p.w[2];
  end arrays;

  function enumerations
    input Real x;
    output Real y;
  protected
    Q q;
  algorithm
    y := x + 10 * Integer(q.k[2]);
  end enumerations;

  // An output record that the function writes in part.
  function part
    input Real x;
    output P p;
  algorithm
    p.a := x;
  end part;

  function throughPart
    input Real x;
    output Real y;
  protected
    P p;
  algorithm
    p := part(x);
    y := p.a + p.b + p.v[2] + (if p.i.s == "" then 10 else 0);
  end throughPart;

  model M
    Real y1 = scalars(time);
    Real y2 = nested(time);
    Real y3 = arrays(time);
    Real y4 = throughPart(time);
  end M;
end R;
