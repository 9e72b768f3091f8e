function gen
  input Real a;
  input Integer n = 4;
  output Real t[n, 2];
algorithm
  for i in 1:n loop
    t[i, 1] := a * i;
    t[i, 2] := a;
  end for;
end gen;
model G
  parameter Real f[:, 2] = [0, 1];
end G;
model Sized
  G g(f = gen(a = 1, n = 3));
  G h(f = gen(2));
  parameter Real w[:, 2] = gen(1, 1);
  parameter Integer m = 2;
  parameter Real u[:, 2] = gen(0.5, m);
end Sized;
