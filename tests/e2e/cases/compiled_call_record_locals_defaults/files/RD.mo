package RD
  // Record outputs and locals declared without a binding: their fields
  // start at the bindings of the record's declarations and of the
  // variable's modifier, evaluated in declaration order.
  type E = enumeration(p, q, r);

  record D
    Real a = 5;
    Real b;
  end D;

  // A default that reads another field.
  record D2
    Real a;
    Real b = 2 * a;
  end D2;

  // A record field whose own fields have defaults, one of them modified in
  // the enclosing record by a field of it.
  record N
    Real x = 3;
    D2 d(a = x);
    Real v[2] = {1, x};
    String s = "s";
    Integer i = 4;
    Boolean f = true;
    E e = E.r;
    constant Real k = 8;
  end N;

  function plain
    input Real u;
    output Real y;
  protected
    D d;
  algorithm
    d.b := u;
    y := d.a + d.b;
  end plain;

  function part
    input Real u;
    output D r;
  algorithm
    r.b := u;
  end part;

  function nested
    input Real u;
    output Real y;
  protected
    N n;
  algorithm
    n.v[1] := u;
    y := n.x + 10 * n.d.a + 100 * n.d.b + 1000 * n.v[1] + 10000 * n.v[2] + (if n.s == "s" and n.f then 100000 * n.i else 0)
      + 1000000 * Integer(n.e) + 10000000 * n.k;
  end nested;

  function throughPart
    input Real u;
    output Real y;
  protected
    D r;
  algorithm
    r := part(u);
    y := r.a + 10 * r.b;
  end throughPart;

  // b is bound to 2 * a where d is declared, with a at its start then.
  function readsField
    input Real u;
    output Real y;
  protected
    D2 d;
  algorithm
    d.a := u;
    y := d.b;
  end readsField;

  // A modifier reads the function's own names: b is the input, not d.b.
  function modified
    input Real u;
    input Real b;
    output Real y;
  protected
    D2 d(a = b);
    D e(a = u, b = 2 * u);
  algorithm
    y := d.b + 100 * e.a + 1000 * e.b;
  end modified;

  model M
    constant Real c = plain(2);
    Real y1 = plain(time);
    Real y2 = throughPart(time);
    Real y3 = nested(time);
    Real y4 = readsField(time);
    Real y5 = modified(time, 3);
    Real yc = c;
  end M;
end RD;
