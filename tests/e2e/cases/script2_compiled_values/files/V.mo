package V
  function maxOf
    input Real v[:];
    output Real r;
  algorithm
    r := max(v[i] for i in 1:size(v, 1));
  end maxOf;
  function minOf
    input Real v[:];
    output Real r;
  algorithm
    r := min(v[i] for i in 1:size(v, 1));
  end minOf;
  record R
    Real x;
    Integer n;
  end R;
  function mkR
    input Real x;
    output R r;
  algorithm
    r := R(x, 2);
  end mkR;
  function ipow
    input Integer a;
    input Integer n;
    output Integer p;
  algorithm
    p := a ^ n;
  end ipow;
  function isq
    input Integer a;
    output Integer p;
  algorithm
    p := a * a;
  end isq;
end V;
