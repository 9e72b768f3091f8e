package U
  model Gain
    parameter Real k = 2;
  end Gain;
  model Unused
  end Unused;
end U;
package P
  type L = Real(unit = "m");
  model M
    L x(start = 1);
    U.Gain g;

  equation 
    der(x) =  -g.k * x;
  end M;
  model Other
    Real z;

  equation 
    z = 1;
  end Other;
end P;

