model A
  constant Real c;
  Real u = c;
end A;
model M
  A a(c = 2);
  A b;
end M;
