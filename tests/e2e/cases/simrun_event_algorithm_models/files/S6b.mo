model S6b
  connector RI = input Real;
  connector RO = output Real;
  block G
    parameter Real k = 1;
    RI u;
    RO y;
  algorithm
    y := k*u;
  end G;
  block I
    RI u;
    RO y;
    Real x(start=1, fixed=true);
  equation
    der(x) = u;
    y = x;
  end I;
  G gf(k=-1);
  I integ;
equation
  connect(integ.y, gf.u);
  connect(gf.y, integ.u);
end S6b;
