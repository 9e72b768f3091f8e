within L;
model Good
  Real z = 2 * time;
end Good;
