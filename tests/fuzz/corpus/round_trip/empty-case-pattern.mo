function f
  output Integer n;
algorithm
  n := match () case () then 1; end match;
end f;
