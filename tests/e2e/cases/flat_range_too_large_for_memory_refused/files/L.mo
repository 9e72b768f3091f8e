model L
  Real x[:] = 0.0:1e-300:1.0;
end L;
