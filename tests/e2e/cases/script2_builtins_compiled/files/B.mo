package B "built-in functions in functions: the same values interpreted and compiled"
  function catR
    input Real a[:];
    input Real b[:];
    output Real c[size(a, 1) + size(b, 1)];
  algorithm
    c := cat(1, a, b);
  end catR;
  function catI
    input Integer a[:];
    input Integer b[:];
    output Integer c[size(a, 1) + size(b, 1) + 1];
  algorithm
    c := cat(1, a, b, {7});
  end catI;
  function catB
    input Boolean a[:];
    output Boolean c[size(a, 1) + 1];
  algorithm
    c := cat(1, a, {true});
  end catB;
  function catRows
    input Real a[:, :];
    input Real b[:, :];
    output Real c[size(a, 1) + size(b, 1), size(a, 2)];
  algorithm
    c := cat(1, a, b);
  end catRows;
  function catColumns
    input Integer a[:, :];
    input Integer b[:, :];
    output Integer c[size(a, 1), size(a, 2) + size(b, 2)];
  algorithm
    c := cat(2, a, b);
  end catColumns;
  function catEmpty "an empty operand adds nothing"
    input Real a[:];
    output Real c[size(a, 1) + 1];
  algorithm
    c := cat(1, a, {4.0}, a[1:0]);
  end catEmpty;
  function catS
    input String a[:];
    output String c[size(a, 1) + 1];
  algorithm
    c := cat(1, a, {"z"});
  end catS;
  function catMixed "Integer elements among Real ones"
    input Integer a[:];
    input Real b[:];
    output Real c[size(a, 1) + size(b, 1)];
  algorithm
    c := cat(1, a, b);
  end catMixed;
  function fillS
    input Integer n;
    output String c[n];
  algorithm
    c := fill("ab", n);
  end fillS;
  function fillR
    input Integer n;
    output Real c[n];
  algorithm
    c := fill(2.5, n);
  end fillR;
  function fillB
    input Integer n;
    output Boolean c[n, 2];
  algorithm
    c := fill(true, n, 2);
  end fillB;
  function zerosR
    input Integer n;
    output Real c[n, 2];
  algorithm
    c := zeros(n, 2);
  end zerosR;
  function onesI
    input Integer n;
    output Integer c[n];
  algorithm
    c := ones(n);
  end onesI;
  function sumR
    input Real a[:];
    output Real s;
  algorithm
    s := sum(a);
  end sumR;
  function productR
    input Real a[:];
    output Real s;
  algorithm
    s := product(a);
  end productR;
  function productI
    input Integer a[:];
    output Integer s;
  algorithm
    s := product(a);
  end productI;
  function transposeR
    input Real a[:, :];
    output Real c[size(a, 2), size(a, 1)];
  algorithm
    c := transpose(a);
  end transposeR;
  function scalarR
    input Real a[1, 1];
    output Real s;
  algorithm
    s := scalar(a);
  end scalarR;
  function matrixR
    input Real a[:];
    output Real c[size(a, 1), 1];
  algorithm
    c := matrix(a);
  end matrixR;
  function identityI
    input Integer n;
    output Integer c[n, n];
  algorithm
    c := identity(n);
  end identityI;
  function linspaceR
    input Integer n;
    output Real c[n];
  algorithm
    c := linspace(0.0, 1.0, n);
  end linspaceR;
  function crossR
    input Real a[3];
    input Real b[3];
    output Real c[3];
  algorithm
    c := cross(a, b);
  end crossR;
  function skewR
    input Real a[3];
    output Real c[3, 3];
  algorithm
    c := skew(a);
  end skewR;
  function maxR
    input Real a[:];
    output Real s;
  algorithm
    s := max(a);
  end maxR;
  function minI
    input Integer a[:];
    output Integer s;
  algorithm
    s := min(a);
  end minI;
  function ndimsR
    input Real a[:, :];
    output Integer s;
  algorithm
    s := ndims(a);
  end ndimsR;
  function sizeR
    input Real a[:, :];
    output Integer s;
  algorithm
    s := size(a, 2);
  end sizeR;
  function sizes
    input Real a[:, :];
    output Integer s[2];
  algorithm
    s := size(a);
  end sizes;
end B;
