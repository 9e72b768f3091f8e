package U
  model Gain
    parameter Real k = 2;
  end Gain;
  model Unused
  end Unused;
end U;
