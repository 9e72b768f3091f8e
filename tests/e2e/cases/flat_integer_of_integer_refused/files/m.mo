type Count = Integer(min = 0);
model M
  Count c = 2;
  Integer n = Integer(c);
end M;
