within T.G;
model Good
Real q = 5;
end Good;
