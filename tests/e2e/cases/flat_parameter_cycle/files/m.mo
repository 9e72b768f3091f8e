model M
  parameter Real a = b;
  parameter Real b = a;
end M;
