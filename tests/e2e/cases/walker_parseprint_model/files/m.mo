within Lib;
model M "doc"
  parameter Real k = 2;
equation
  der(x) = -k*x;
end M;
