package P
  package Impl
    constant Real T_default = 293.15;
    constant Real h_default = h_T(T_default);
    function h
      input Real T;
      output Real y;
    algorithm
      y := 2*T;
    end h;
    function h_T
      input Real T;
      output Real y;
    algorithm
      y := h(T);
    end h_T;
  end Impl;
  model M
    package Medium = P.Impl;
    Real x = Medium.h_default;
  end M;
end P;
model M extends P.M; end M;
