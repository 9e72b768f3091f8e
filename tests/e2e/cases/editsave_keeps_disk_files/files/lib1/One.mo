package One
  // one file
  model A Real x = 1; end A;
end One;
