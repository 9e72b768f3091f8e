// A bridge of four ideal diodes into a capacitor with a load: at each
// turn-off two diodes in series switch at the same instant. The parts are
// written here with the equations of the standard library's electrical
// components (an ideal diode of on resistance and off conductance 1e-5),
// so that the case needs no library.
package El
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  partial model OnePort
    Real v;
    Real i;
    Pin p, n;
  equation
    v = p.v - n.v;
    0 = p.i + n.i;
    i = p.i;
  end OnePort;
  model SineVoltage
    extends OnePort;
    parameter Real V = 1, freqHz = 1, phase = 0, offset = 0, startTime = 0;
    constant Real pi = 3.14159265358979;
  equation
    v = offset + (if time < startTime then 0 else V*sin(2*pi*freqHz*(time - startTime) + phase));
  end SineVoltage;
  model IdealDiode
    extends OnePort;
    parameter Real Ron(final min = 0) = 1e-5, Goff(final min = 0) = 1e-5, Vknee(final min = 0) = 0;
    Boolean off(start = true);
  protected
    Real s;
  equation
    off = s < 0;
    v = s*(if off then 1 else Ron) + Vknee;
    i = s*(if off then Goff else 1) + Goff*Vknee;
  end IdealDiode;
  model Resistor
    extends OnePort;
    parameter Real R = 1;
  equation
    R*i = v;
  end Resistor;
  model Capacitor
    extends OnePort;
    parameter Real C = 1;
  equation
    i = C*der(v);
  end Capacitor;
  model Ground
    Pin p;
  equation
    p.v = 0;
  end Ground;
end El;

model Bridge
  El.SineVoltage src(V = 12, freqHz = 50);
  El.IdealDiode d1(Vknee = 0.7), d2(Vknee = 0.7), d3(Vknee = 0.7), d4(Vknee = 0.7);
  El.Resistor r(R = 200);
  El.Capacitor c(C = 470e-6);
  El.Ground g;
equation
  connect(src.n, g.p);
  connect(src.p, d1.p);
  connect(d1.n, r.p);
  connect(src.n, d2.p);
  connect(d2.n, r.p);
  connect(d3.n, src.p);
  connect(d3.p, r.n);
  connect(d4.n, src.n);
  connect(d4.p, r.n);
  connect(c.p, r.p);
  connect(c.n, r.n);
end Bridge;
