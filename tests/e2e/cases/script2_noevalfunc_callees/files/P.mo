package P
  function f "calls g, which calls f again and h"
    input Integer n;
    output Integer y;
  algorithm
    y := if n > 0 then g(n - 1) + h(n) else 0;
  end f;
  function g
    input Integer n;
    output Integer y;
  algorithm
    y := 2 * f(n) + h(n);
  end g;
  function h
    input Integer n;
    output Integer y;
  algorithm
    y := n;
  end h;
end P;
