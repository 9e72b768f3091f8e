// A function reads only constants of the classes around it.
model Fp
  parameter Real p = 2;
  function f
    input Real u;
    output Real y;
  algorithm
    y := p*u;
  end f;
  Real y = f(time);
end Fp;
model UFp
  Fp a(p = 3);
end UFp;
model Fv
  Real v = time;
  function f
    input Real u;
    output Real y;
  protected
    Real w;
  algorithm
    w := u;
    for i in 1:2 loop
      w := w + v;
    end for;
    y := w;
  end f;
  Real y = f(time);
end Fv;
// A constant of the enclosing model is read.
model Fc
  constant Real c = 2;
  function f
    input Real u;
    output Real y;
  algorithm
    y := c*u;
  end f;
  Real y = f(time);
end Fc;
model UFc
  Fc a(c = 3);
end UFc;
