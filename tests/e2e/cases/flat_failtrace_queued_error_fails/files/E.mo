model E
  C c(_ = 2, a[1](b = 1));
  Real y;
end E;
