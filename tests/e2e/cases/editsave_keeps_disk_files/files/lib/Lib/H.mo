within Lib;
model H1 Real x = 1; end H1; model H2 Real y = 2; end H2;
