package U
  model Osc
    Real x(start = 1, fixed = true);
  equation
    der(x) = -x;
  end Osc;
end U;
