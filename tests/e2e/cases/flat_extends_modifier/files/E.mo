model E
  model B
    Real z = 3;
  end B;
  extends B(z = 4);
  Real w[2] = {1, 2};
end E;
