model M
  C c(a[1](b = 1));
end M;
