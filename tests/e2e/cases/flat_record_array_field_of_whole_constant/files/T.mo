// A field of a whole constant array of records (data.MM) is the array of
// that field of all elements; it has values as data[:].MM does, and does not
// stay a name the flat model does not declare. A parameter array keeps its
// references, element by element.
package Media
  record S
    Real x;
  end S;
  record R
    Real MM;
    S s;
  end R;
  package Data
    constant R N2(MM = 0.028, s(x = 1));
    constant R O2(MM = 0.032, s(x = 2));
  end Data;
  constant R[2] data = {Data.N2, Data.O2};
  constant Real MMX[2] = data.MM;
end Media;
model T
  constant Media.R[2] d = {Media.R(MM = 1, s = Media.S(x = 5)), Media.R(MM = 3, s = Media.S(x = 6))};
  parameter Media.R[2] p = {Media.R(MM = 7, s = Media.S(x = 8)), Media.R(MM = 9, s = Media.S(x = 10))};
  parameter Real MMx[2] = Media.data.MM;
  parameter Real MMy[2] = Media.MMX;
  parameter Real xs[2] = Media.data.s.x;
  Real m[2] = d.MM;
  Real w = sum(d.s.x);
  Real q[2] = p.MM;
end T;
