function f
  output Integer n;
algorithm
  n := match 1 case 1 "one" then 1; else "other" then 2; end match;
end f;
