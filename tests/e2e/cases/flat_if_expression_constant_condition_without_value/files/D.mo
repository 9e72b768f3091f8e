model D
  constant String c;
  parameter Real x = if c == "z" then sqrt(3) else 2;
end D;
