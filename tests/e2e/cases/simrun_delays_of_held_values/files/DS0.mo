model DS0
  Real s = delay(sin(10*time), 0.1);
end DS0;
