// A short function definition names a function of another package: that
// function's body calls g, which means the g beside it, not the g of the
// package that holds the short definition.
package P
  package Inner
    function g
      input Real x;
      output Real y;
    algorithm
      y := 2*x;
    end g;
    function f
      input Real x;
      output Real y;
    algorithm
      y := g(x);
    end f;
  end Inner;
  function g
    input Boolean b;
    output Integer i;
  algorithm
    i := if b then 1 else 0;
  end g;
  function f = Inner.f;
end P;
model M
  Real y = P.f(time);
end M;
