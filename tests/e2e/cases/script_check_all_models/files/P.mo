package P
  model A
    Real x(start = 1, fixed = true);
  equation
    der(x) = -x;
  end A;
  package B
    model C
      Real y(start = 2);
    equation
      der(y) = -3 * y;
    end C;
    model D
      Real p;
      Real q;
    equation
      der(p) = q;
      der(q) = -p;
    end D;
  end B;
  type T = Real(unit = "m");
end P;
