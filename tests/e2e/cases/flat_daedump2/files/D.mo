model D
  function f
    input Real u;
    output Real y;
  algorithm
    y := u + 1;
  end f;
  parameter Real k = 2 "gain";
  Real x(start = 1, min = 0);
  Real y;
  discrete Real s;
initial equation
  y = 0;
equation
  der(x) = -k * x;
  y = f(x);
  when x < 0.5 then
    s = time;
  end when;
algorithm
  s := s;
end D;
