// The subscripts of a package constant (and of a part's array) read in a
// component are the component's own expressions: a.k, not the k beside a.
package Lib
  package Data
    constant Real gain[3] = {10, 20, 30};
    constant Real Tab[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  end Data;
  model Part
    Real v[3] = {1, 2, 3};
  end Part;
  model Amp
    Integer k = if time < 0.5 then 1 else 3;
    Integer aux[2] = {2, 1};
    Integer x[2] = {1, if time < 0.5 then 2 else 3};
    Part b;
    Real y = Data.gain[k]*time;
    Real t = Data.Tab[aux[1], x[2]];
    Real w = b.v[k];
  end Amp;
end Lib;
model Sub
  Lib.Amp a;
  Integer k = 2;
  Integer aux[2] = {1, 1};
  Integer x[2] = {1, 1};
end Sub;
model SubAlone
  Lib.Amp a;
end SubAlone;
