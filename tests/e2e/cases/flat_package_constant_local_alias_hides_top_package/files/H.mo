// A model's package alias named like a top-level package: the constants
// and calls read through it are the aliased package's.
package Gas
  constant Real w[2] = {1, 10};
  function mix
    input Real x;
    output Real y;
  algorithm
    y := x * w[1] + w[2];
  end mix;
  constant Real h = mix(1);
end Gas;
package Other
  constant Real w[2] = {2, 20};
  function mix
    input Real x;
    output Real y;
  algorithm
    y := x * w[1] + w[2];
  end mix;
  constant Real h = mix(1);
end Other;
model H
  package Gas = Other;
  parameter Real a = Gas.h;
  parameter Real c = Gas.mix(2);
end H;
