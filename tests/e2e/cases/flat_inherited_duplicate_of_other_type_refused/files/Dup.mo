model Dup
  model B
    Real x;
  end B;
  extends B;
  Integer x;
equation
  x = 1.5;
end Dup;
