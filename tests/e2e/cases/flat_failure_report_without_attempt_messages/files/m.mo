// Values tried for and not found leave nothing behind: a run that fails
// lists its cause, not what the attempts on the way said.
package Gas
  constant Real w[2] = {1, 1};
  package Sub
    constant Real t = w[1] * 10 + w[2];
  end Sub;
end Gas;
package Weighted = Gas(w = {0, 1});
package P
  package Q
    constant Real e = P.Q.g(1);
    function g
      input Real u;
      output Real y;
    algorithm
      y := 2 * u;
    end g;
  end Q;
end P;
model M
  function ext
    input Real x;
    output Real y;
  external "C";
  end ext;
  function tailSum
    input Real v[:];
    output Real y;
  algorithm
    y := sum(v[2:end]);
  end tailSum;
  function total
    input Real v[:];
    output Real y;
  algorithm
    y := sum(v);
  end total;
  record R
    Real a;
    Real b = 1;
  end R;
  constant Real c = ext(1.0);
  // Bound to each other: a fault of the model, still reported.
  constant Real a1 = a2;
  constant Real a2 = a1;
  // A constant bound to an external call has no value.
  Real x = c;
  // A record built from a variable has no value.
  R r = R(time);
  // The modified package instantiated for Sub alone.
  Real t = Weighted.Sub.t;
  Real v[3] = {1, 2, time};
  // The subscript next to the iterator folds to no value.
  Real z = sum(v[end - i + 1] * i for i in 1:3);
  // A range up to the end of an input of unknown size.
  Real s = tailSum(v);
  // Iterators over a variable have no values to unroll.
  Real b = total(e * 2 for e in v);
  // A function of the package that is looked for as a record first.
  parameter Real e = P.Q.e;
  Missing m;
end M;
