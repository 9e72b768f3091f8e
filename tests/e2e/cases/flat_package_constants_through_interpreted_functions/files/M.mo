// Package constants bound to calls of functions that the evaluator runs:
// functions that start with imports, record inputs given by array elements
// and by record constants, and packages that extend one another with other
// data, whose constants must each get their own values.
package Units
  constant Real scale = 1000;
  function kilo
    input Real x;
    output Real y;
  algorithm
    y := scale * x;
  end kilo;
end Units;
package Gas
  record Data
    Real a;
    Real b;
  end Data;
  constant Integer n = 2;
  constant Data data[n] = {Data(a = 1, b = 2), Data(a = 3, b = 4)};
  constant Data single = Data(a = 5, b = 6);
  constant Real w[n] = {1, 10};
  function lin
    import Units.kilo;
    import U = Units;
    input Data d;
    input Real x;
    output Real y;
  algorithm
    y := kilo(d.a * x + d.b) / U.scale;
  end lin;
  function mix
    input Real x;
    input Real X[:] = w;
    output Real y;
  algorithm
    y := X * {lin(data[i], x) for i in 1:n};
  end mix;
  function second
    input Real x;
    output Real y;
  protected
    Data d = data[2];
  algorithm
    y := lin(d, x);
  end second;
  constant Real h_mix = mix(1);
  constant Real h_single = lin(single, 2);
  constant Real h_second = second(1);
end Gas;
package OtherGas
  extends Gas(data = {Gas.Data(a = 10, b = 20), Gas.Data(a = 30, b = 40)}, w = {2, 20});
end OtherGas;
model M
  replaceable package Medium = OtherGas;
  parameter Real a = Gas.h_mix;
  parameter Real b = Gas.h_single;
  parameter Real c = Gas.h_second;
  parameter Real d = OtherGas.h_mix;
  parameter Real e = Medium.h_mix;
  parameter Real f = Gas.h_mix + OtherGas.h_mix;
end M;
