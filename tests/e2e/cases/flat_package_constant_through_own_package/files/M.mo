package P
  package C
    constant Real T_zero = -273.15;
  end C;
  function f
    input Real c;
    output Real k;
  algorithm
    k := c - P.C.T_zero;
  end f;
  constant Real T_default = f(20);
  model M
    Real t = T_default;
  end M;
end P;
model M extends P.M; end M;
