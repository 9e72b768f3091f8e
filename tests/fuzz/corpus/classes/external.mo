function f
  input Real x;
  output Real y;
external "C" y = c_f(x, size(x, 1)) annotation(Library = "m");
end f;
function g
  input Real x;
  output Real y;
external "FORTRAN 77";
  annotation(Documentation(info = "g"));
end g;
function h
  input Real x;
  output Real y;
external;
end h;
