within L;
package Sub
  model Bad
    Real x = time;
    Real y;
  algorithm
    y := x;
    y := y * 3 +;
  end Bad;
  model Fine
    Real z = 1;
  end Fine;
end Sub;
