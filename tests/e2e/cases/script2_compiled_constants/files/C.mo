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
end C;
