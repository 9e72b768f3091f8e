model Ih
  Integer i;
  Real h;
equation
  i = integer(time * 10);
  h = i / 4;
end Ih;
