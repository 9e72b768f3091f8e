package PN
  function sqrt input Real x; output Real y; algorithm y := 2*x; end sqrt;
end PN;
