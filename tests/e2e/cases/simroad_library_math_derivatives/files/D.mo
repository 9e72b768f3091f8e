// Time derivatives of the library's elementary functions, written with der()
// and reached by index reduction (exp of a state held to 1 + t).
model D
  Real x = time;
  Real u = 0.5 * time;
  Real dexp = der(Modelica.Math.exp(x)) "exp(t)";
  Real dsin = der(Modelica.Math.sin(2 * x)) "2 cos(2t)";
  Real dcos = der(Modelica.Math.cos(x)) "-sin(t)";
  Real dasin = der(Modelica.Math.asin(u)) "0.5/sqrt(1 - t^2/4)";
  Real dacos = der(Modelica.Math.acos(u)) "-0.5/sqrt(1 - t^2/4)";
  Real datan = der(Modelica.Math.atan(x)) "1/(1 + t^2)";
  Real dlog = der(Modelica.Math.log(1 + x)) "1/(1 + t)";
  Real x1;
  Real x2;
equation
  der(x1) = x2;
  Modelica.Math.exp(x1) = 1 + time "x1 = log(1 + t), x2 = 1/(1 + t)";
end D;
