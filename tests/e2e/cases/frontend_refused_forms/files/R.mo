// Forms the language does not allow, each refused with a message naming it,
// beside the allowed forms next to them.
package R
  function f
    input Real x;
    output Real y;
  algorithm
    y := 2 * x;
  end f;
  // The inherited section and its own would both run.
  function g
    extends f;
  algorithm
    y := 3 * x;
  end g;
  function twice
    input Real x;
    output Real y;
  algorithm
    y := x;
  algorithm
    y := y + 1;
  end twice;
  // The library's form: a partial function without a section, extended.
  partial function base
    input Real x;
    output Real y;
  end base;
  function h
    extends base;
  algorithm
    y := 3 * x;
  end h;
  model Inherited
    Real a = g(1);
  end Inherited;
  model Twice
    Real a = twice(1);
  end Twice;
  model Extended
    Real a = h(1);
  end Extended;

  // Parameters bound to what varies.
  model ToVariable
    Real x = time;
    Real v = 5 + time;
    parameter Real k = v;
    Real y = k * x;
  end ToVariable;
  model ToCallOfVariable
    Real p = 3;
    parameter Real q = f(p);
  end ToCallOfVariable;
  model Sub
    Real v = time;
    parameter Real k = v;
  end Sub;
  model InComponent
    Sub s;
  end InComponent;
  model ToTime
    parameter Real t0 = time;
  end ToTime;
  model ToDiscrete
    discrete Real d(start = 1);
    parameter Real k = 2 * d;
  equation
    when time > 0.5 then
      d = 2;
    end when;
  end ToDiscrete;
  record S
    Real f = 1;
    Real h = 2;
  end S;
  // Parameter expressions of every kind stay accepted: other parameters,
  // constants, calls of functions of parameters, fields of a parameter
  // record, reductions over a parameter array, the size of a variable
  // array, and a reduction whose iterator is named like a variable.
  model Accepted
    constant Real c = 2;
    parameter Real p = 3;
    parameter Real w[3] = {1, 2, 3};
    parameter S s(h = p);
    Real i = time;
    Real z[2] = {time, 2 * time};
    parameter Real k1 = 2 * p + c;
    parameter Real k2 = f(p);
    parameter Real k3 = s.h;
    parameter Real k4 = sum(w[j] for j in 1:3);
    parameter Integer k5 = size(z, 1);
    parameter Real k6 = sum(w[i] for i in 1:2);
  end Accepted;

  // A constraining clause whose modifier nothing would apply.
  model A
    Real x = 1;
  end A;
  model ComponentClause
    replaceable A a constrainedby A(x = 5);
  end ComponentClause;
  model ClassClause
    replaceable model M = A constrainedby A(x = 5);
    M m;
  end ClassClause;
  model PlainClause
    replaceable A a constrainedby A;
    replaceable model M = A constrainedby A;
    M m;
  end PlainClause;
end R;
