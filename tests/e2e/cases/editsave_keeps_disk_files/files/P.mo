package P
  model A Real x = 1; end A;
end P;
