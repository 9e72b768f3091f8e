function table
  input Real a;
  input Integer n(min = 2) = 100;
  output Real t[n, 2];
algorithm
  for i in 1:n loop
    t[i, 1] := i - 1;
    t[i, 2] := a;
  end for;
end table;
function table3
  input Real a;
  output Real t[3, 2] = [0, a; 1, a; 2, a];
end table3;
model Friction
  parameter Real f_pos[:, 2] = [0, 1];
  Real f;
equation
  f = f_pos[1, 2];
end Friction;
model T
  // A literal matrix and a call whose result size is declared both size
  // the open dimension.
  Friction literal(f_pos = [0, 1; 1, 2]);
  Friction fixedSize(f_pos = table3(2.0));
  // The result size of this call depends on an input; its arguments are
  // constant, so its value sizes the declaration.
  Friction fromInput(f_pos = table(2.0, n = 3));
end T;
