/* a block comment */
model M // a line comment
  Real x /* inside */ = 1; // after
  Real y "a string comment" + " continued";
  annotation(x = 1, y = 2);
end M;
model N
  annotation(__Vendor(flag = true));
end N;
