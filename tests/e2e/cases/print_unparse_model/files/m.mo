within Lib;
model M "doc"
  parameter Real k = 2 "gain";
  Real x(start = 1), y;
protected
  Real z;
initial equation
  x = 0;
equation
  der(x) = -k*x;
  y = if x > 0 then x else -x;
  z = (x + y)*2;
algorithm
  when x > 1 then
    z := 1;
  end when;
end M;
