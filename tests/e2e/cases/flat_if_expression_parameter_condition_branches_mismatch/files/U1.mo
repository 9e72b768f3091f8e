model U1
  parameter Boolean b = true;
  Real x = if b then 1 else "a";
end U1;
