package DM "two masses and a damper between them, read by an algorithm or an equation"
  connector Flange Real s; flow Real f; end Flange;
  model Mass
    parameter Real m = 1;
    Real s; Real v;
    Flange flange;
  equation
    flange.s = s; der(s) = v; m*der(v) = flange.f;
  end Mass;
  model Damper
    parameter Real d = 1;
    Flange flange_a; Flange flange_b; Real f;
  equation
    f = d*(der(flange_b.s) - der(flange_a.s)); flange_a.f = -f; flange_b.f = f;
  end Damper;
  partial model Masses
    Mass m1(s(start = 0, fixed = true), v(start = 1, fixed = true));
    Mass m2(s(start = 0, fixed = true), v(start = 0, fixed = true));
    Damper damper;
    Real a;
  equation
    connect(m1.flange, damper.flange_a); connect(damper.flange_b, m2.flange);
  end Masses;
  model Alg
    extends Masses;
  algorithm
    a := m1.s;
  end Alg;
  model Eq
    extends Masses;
  equation
    a = m1.s;
  end Eq;
  model Sensor "reads the position of its flange, an alias of the mass's"
    Flange flange; Real y;
  equation
    flange.f = 0;
  algorithm
    y := 2*flange.s;
  end Sensor;
  model Sensed
    extends Masses(a = 0);
    Sensor sensor;
  equation
    connect(sensor.flange, m2.flange);
  end Sensed;
end DM;
