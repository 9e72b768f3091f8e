model U
  parameter Real R = 100 "resistance" annotation(Placement(transformation(extent = {{-10, -10}, {10, 10}})));
  parameter Real C = 1 "capacitance" annotation(Placement(transformation(extent = {{0, 0}, {10, 10}})));
  parameter Real L = 2 "inductance" annotation(Placement(transformation(extent = {{0, 0}, {5, 5}})));
  parameter Real G = 3 "conductance" annotation(Placement(transformation(extent = {{0, 0}, {5, 5}})));
end U;
