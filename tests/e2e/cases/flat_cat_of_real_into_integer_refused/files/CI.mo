model CI
  Integer d[4] = cat(1, {1, 2}, {3.5, 4.5});
end CI;
