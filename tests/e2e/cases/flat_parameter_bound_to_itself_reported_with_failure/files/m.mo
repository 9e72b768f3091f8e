model M
  parameter Real a = 2*a;
  parameter Real b = 2;
  Missing m;
end M;
