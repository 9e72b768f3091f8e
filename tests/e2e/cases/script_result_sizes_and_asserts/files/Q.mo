model Q
  Real y = 6*time;
end Q;
