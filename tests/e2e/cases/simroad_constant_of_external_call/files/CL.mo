function len
  input String s;
  output Integer n;
external "C" n = zubTextLength(s) annotation(Library = "zubNoSuchLibrary");
end len;
function twice
  input Integer k;
  output Integer r;
algorithm
  r := 2*k;
end twice;
model CL
  constant Integer n = len("abc");
  constant Integer m = twice(n) + 1;
  Real y = n + time;
  Real z = m*time;
end CL;
model SL
  constant Integer n = Modelica.Utilities.Strings.length("abc");
  Real y = n + time;
end SL;
