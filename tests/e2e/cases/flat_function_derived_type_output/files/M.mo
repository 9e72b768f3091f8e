package P
  type Temperature = Real(unit = "K", min = 0.0);
  type Length = Real(unit = "m");
  function from_degC
    input Real c;
    output Temperature k;
  protected
    Length l[2] = {1, 2};
  algorithm
    k := c + 273.15 + l[2] - l[1] - 1;
  end from_degC;
  package Medium
    constant Temperature T_default = from_degC(20);
  end Medium;
end P;
model M
  constant Real c = P.from_degC(10);
  Real t = P.Medium.T_default;
end M;
