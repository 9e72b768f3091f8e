package C
  constant Integer T[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  constant Real R[3] = {0.1, 1e-300, -2.5};
  constant String S[2] = {"a\"b", "c"};
  type E = enumeration(x, y);
  constant E K[2] = {E.y, E.x};
  function t
    input Integer i;
    input Integer j;
    output Integer y;
  algorithm
    y := T[i, j];
  end t;
  function r
    input Integer i;
    output Real y;
  algorithm
    y := R[i];
  end r;
  function row
    input Integer i;
    output Integer y[3];
  algorithm
    y := T[i, :];
  end row;
  function s
    input Integer i;
    output String y;
  algorithm
    y := S[i] + S[3 - i];
  end s;
  function k
    input Integer i;
    output Integer y;
  algorithm
    y := Integer(K[i]);
  end k;
  record Rec
    Real a;
    Integer b;
    String n;
    Real v[2];
  end Rec;
  constant Rec D[3] = {Rec(a = 0.5, b = 1, n = "x", v = {1, 2}), Rec(a = 1.5, b = 2, n = "y", v = {3, 4}),
    Rec(a = 2.5, b = 3, n = "z", v = {5, 6})};
  function da
    input Integer i;
    output Real y;
  algorithm
    y := D[i].a + D[i].v[2];
  end da;
  function de
    input Integer i;
    output String y;
  protected
    Rec r;
  algorithm
    r := D[i];
    y := r.n + String(r.b);
  end de;
  function dv
    input Integer i;
    output Real y;
  protected
    Rec r;
  algorithm
    r := D[i];
    y := r.v[1] * 10 + r.a;
  end dv;
  function dsum
    output Real y;
  algorithm
    y := sum(D[j].a * D[j].b for j in 1:3);
  end dsum;
  constant Rec D2[1, 2] = {{D[1], D[2]}};
  function d2
    input Integer i;
    output Real y;
  protected
    Rec r;
  algorithm
    r := D2[1, i];
    y := r.a;
  end d2;
end C;
