connector RealInput = input Real;
block B
  extends RealInput;
  Real z;
end B;
model T
  B b;
end T;
