package MyLib
  model R
    parameter Modelica.SIunits.Resistance r = 1;
    Real x(start=1, fixed=true);
  equation
    der(x) = -r*x;
  end R;
end MyLib;
