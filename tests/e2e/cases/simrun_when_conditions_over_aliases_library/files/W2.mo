model W2
  Modelica.Blocks.Sources.Pulse p(width = 20, period = 0.1, startTime = 0.01);
  Modelica.Blocks.Math.Gain g(k = 2);
  Integer n(start = 0, fixed = true);
equation
  connect(p.y, g.u);
  when p.y > 0.5 then n = pre(n) + 1; end when;
end W2;
