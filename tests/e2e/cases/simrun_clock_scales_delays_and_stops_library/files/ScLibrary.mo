// The sources' pulses at 10, 50 and 90 ns, each 20 ns long.
model Src
  Modelica.Blocks.Sources.Pulse p(amplitude = 1, width = 50, period = 40e-9, startTime = 10e-9);
  Modelica.Blocks.Sources.Trapezoid tr(amplitude = 1, rising = 1e-9, width = 19e-9, falling = 1e-9,
    period = 40e-9, startTime = 10e-9);
  Modelica.Blocks.Sources.BooleanPulse b(width = 50, period = 40e-9, startTime = 10e-9);
end Src;
