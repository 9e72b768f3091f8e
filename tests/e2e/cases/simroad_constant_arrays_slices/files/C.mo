// Constant arrays read at positions known only at run time.
model Fc
  constant Real gain[3] = {10, 20, 30};
  Integer k = if time < 0.5 then 1 else 3;
  Real y = gain[k]*time;
end Fc;
// An Integer table; a matrix.
model Tab
  constant Integer tab[3] = {3, 1, 2};
  constant Real m[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  Integer k = if time < 0.5 then 1 else 3;
  Integer j = if time < 0.5 then 2 else 1;
  Integer t = tab[k];
  Real z = m[j, k];
end Tab;
model Gain
  constant Real gain[3] = {10, 20, 30};
  Integer k = if time < 0.5 then 1 else 3;
  Real y = gain[k]*time;
end Gain;
// The constant of a component, and of each of an array of components.
model Comp
  Gain a;
  Gain b[2](k = {1, 2});
end Comp;
// A package constant read unqualified inside its package.
package P
  constant Real gain[3] = {10, 20, 30};
  model M
    Integer k = if time < 0.5 then 1 else 3;
    Real y = gain[k]*time;
  end M;
end P;
// A constant read out of its bounds stops the run.
model Out
  constant Real gain[3] = {10, 20, 30};
  Integer k = if time < 0.5 then 1 else 4;
  Real y = gain[k];
end Out;
// Slices at run-time bounds: of a fixed size, and reduced at once.
model S3a
  Real x[5] = {10, 20, 30, 40, 50};
  Integer i(start = 1, fixed = true);
  Real s[2];
  Real u[2] = x[6 - i:-1:5 - i];
equation
  when sample(0.3, 0.3) then
    i = pre(i) + 1;
  end when;
  s = x[i:i + 1];
end S3a;
model S3b
  Real x[5] = {10, 20, 30, 40, 50};
  Integer i(start = 1, fixed = true);
  Real t;
  Real p = product(x[i:i + 1]);
  Real mx = max(x[1:i]);
  Real e = sum(x[i + 4:end]);
equation
  when sample(0.3, 0.3) then
    i = pre(i) + 1;
  end when;
  t = sum(x[i:end]);
end S3b;
// A slice whose bounds leave the array stops the run (x[5:6] at t = 1.2).
model S3c
  Real x[5] = {10, 20, 30, 40, 50};
  Integer i(start = 1, fixed = true);
  Real s[2];
equation
  when sample(0.3, 0.3) then
    i = pre(i) + 1;
  end when;
  s = x[i:i + 1];
end S3c;
// An enumeration array returned by a function.
type Color = enumeration(red, green, blue);
function rot
  input Color c[:];
  output Color r[size(c, 1)];
algorithm
  for i in 1:size(c, 1) loop
    r[i] := if c[i] == Color.blue then Color.red elseif c[i] == Color.red then Color.green else Color.blue;
  end for;
end rot;
model M1
  Color c = if time < 0.5 then Color.red else Color.blue;
  Color cc[3] = rot({Color.red, Color.green, c});
  Integer s = Integer(cc[1]) + 10*Integer(cc[2]) + 100*Integer(cc[3]);
end M1;
