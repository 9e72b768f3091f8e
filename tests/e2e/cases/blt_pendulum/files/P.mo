model P
  parameter Real L = 1.0;
  parameter Real g = 9.81;
  Real x;
  Real y;
  Real vx;
  Real vy;
  Real F;
equation
  der(x) = vx;
  der(y) = vy;
  der(vx) = -x*F/L;
  der(vy) = -y*F/L - g;
  x^2 + y^2 = L^2;
end P;
