model Q
  Real 'q v'(start = 1) "the body's speed";
  Real a;
algorithm
  a := 2 * 'q v';
equation
  der('q v') = -a;
end Q;
