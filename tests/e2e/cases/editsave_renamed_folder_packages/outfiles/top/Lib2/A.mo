within Lib2;
model A "model A"
  parameter Real k = 2 "gain";
  Real x(start = 1, fixed = true);

equation 
  der(x) =  -k * x;
end A;

