within P;
model A Real x = 2; end A;
