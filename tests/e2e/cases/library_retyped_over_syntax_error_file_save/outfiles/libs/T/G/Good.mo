within T.G;
model Good
  Real q = 5;
  Real q9;
end Good;

