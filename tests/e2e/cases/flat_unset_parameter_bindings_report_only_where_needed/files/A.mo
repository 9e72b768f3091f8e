model A
  model Gain
    parameter Real k;
    parameter Boolean useOffset(start = true);
    parameter Real kk[2] = {k, k};
    Real offset = 1 if useOffset;
    Real y = kk[1] * time;
  end Gain;
  model Machine
    parameter Real g(start = 2);
    Gain gain(final k = g);
  end Machine;
  Machine machine;
end A;
