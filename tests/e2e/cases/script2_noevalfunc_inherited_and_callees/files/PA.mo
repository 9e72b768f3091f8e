package PA
  function f
    input Real x;
    output Real y;
  algorithm
    y := PB.g(x) + 1;
  end f;
end PA;
