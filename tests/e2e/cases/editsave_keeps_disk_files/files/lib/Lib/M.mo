// marked
within Lib;
model M  Real m = 3;  end M;
