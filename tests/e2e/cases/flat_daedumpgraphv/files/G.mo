model G
  parameter Real k = 2;
  Real x;
  String s = "abc";
equation
  der(x) = -k * x;
end G;
