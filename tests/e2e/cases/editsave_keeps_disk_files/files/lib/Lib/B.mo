within Lib;
model B  Real y = 1;  end B;
