package Lib
  function invert
    input Real[:] u;
    output Real r[size(u, 1)];
  algorithm
    for i in 1:size(u, 1) loop
      r[i] := 1 / u[i];
    end for;
  end invert;
  partial package Base
    constant Real[:, :] tab;
    constant Integer n = size(tab, 1);
    // The chosen branch has n elements; the other one has none.
    final constant Real inv[n] = if size(tab, 1) > 0 then invert(tab[:, 1]) else fill(0, 0);
  end Base;
  package Leaf
    extends Base(tab = [1, 2; 4, 5]);
  end Leaf;
  package NoRows
    extends Base(tab = fill(0.0, 0, 2));
  end NoRows;
end Lib;
model T
  constant Real t[2] = {1, 4};
  constant Integer n1 = Lib.Leaf.n;
  Real x = Lib.Leaf.inv[2];
  constant Integer n0 = size(Lib.NoRows.inv, 1);
  // A constant condition gives the branch it chooses with that branch's own
  // type, whichever branch was converted to the other's element type.
  parameter Real a[2] = if size(t, 1) > 0 then Lib.invert(t) else fill(0, 0);
  parameter Real b[2] = if size(t, 1) > 5 then fill(0, 0) else Lib.invert(t);
  // Branches of one element type but different sizes.
  parameter Real c[3] = if size(t, 1) > 5 then {1.0, 2.0} else {1.0, 2.0, 3.0};
  parameter Real d[2] = if size(t, 1) > 0 then {1.0, 2.0} else {1.0, 2.0, 3.0};
end T;
