// With the installation set, a call the interpreter cannot evaluate may be
// compiled and run instead. A call given up at the interpreter's limits is
// not: compiled, the recursion would overflow the compiler's stack and the
// loop would run until its counter overflows. Both calls stay unevaluated,
// with the warnings the run gives without the installation.
function f
  input Integer n;
  output Integer y;
algorithm
  y := f(n + 1);
end f;

function h
  input Integer n;
  output Integer y;
algorithm
  y := n;
  while true loop
    y := y + 1;
  end while;
end h;

model T
  constant Integer k = f(1);
  constant Integer m = h(0);
  Real x = k + m;
end T;
