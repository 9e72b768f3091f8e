package PB
  constant Real k = 5;
  function g
    input Real x;
    output Real y;
  algorithm
    y := k*x;
  end g;
end PB;
