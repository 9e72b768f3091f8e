model ND
  parameter Real d = -0.1;
  Real y = delay(time, d);
end ND;

// The delay 0.1 - 0.2 time turns negative after 0.5: y = 1.2 time - 0.1
// before.
model NDv
  Real y = delay(time, 0.1 - 0.2*time, 0.2);
end NDv;
