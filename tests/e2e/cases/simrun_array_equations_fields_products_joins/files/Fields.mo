model SubM
  parameter Real k = 1;
  input Real u;
  Real x(start = 0, fixed = true);
equation
  der(x) = -k*x + u;
end SubM;

function pair
  input Real t;
  output Real y[2];
algorithm
  y := {sin(t), 2};
end pair;

// A vector equation over a field of an array of components whose right side
// calls a function (also one with an array result): one equation for each
// component.
model Fields
  SubM sa[2](k = {1, 2}), sb[2](k = {1, 2}), sc[2](k = {1, 2}), sd[2](k = {1, 2}), se[2](k = {1, 2});
  SubM sf[2](k = {1, 2});
equation
  sa.u = {sin(time), 2};
  sb.u = fill(sin(time), 2);
  sc.u = sin(time)*{1, 2};
  sd.u = {abs(time), 2};
  se.u = {max(time, 0.5), 2};
  sf.u = pair(time);
end Fields;
