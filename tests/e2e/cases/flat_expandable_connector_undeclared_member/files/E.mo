connector RealOutput = output Real;
expandable connector Bus
  Real sig;
end Bus;
model Part
  RealOutput y = time;
  RealOutput z = 2 * time;
  Bus bus;
equation
  connect(y, bus.sig);
  connect(z, bus.other);
end Part;
model E
  Part p;
end E;
