package PB
  constant Real k = 2;
  function g
    input Real x;
    output Real y;
  algorithm
    y := k*x;
  end g;
end PB;
