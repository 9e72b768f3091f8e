// The library's sources wired to a gain by connections, read by a when
// condition under the source's output name. The step rises at 0.3 (n = 1);
// the pulse (width 20 % of 0.1) rises at 0.01 + 0.1 k, k = 0..9, so n = 2 at
// 0.2 and 10 at 0.95.
model W1
  Modelica.Blocks.Sources.Step st(startTime = 0.3);
  Modelica.Blocks.Math.Gain g(k = 2);
  Integer n(start = 0, fixed = true);
equation
  connect(st.y, g.u);
  when st.y > 0.5 then n = pre(n) + 1; end when;
end W1;
model W2
  Modelica.Blocks.Sources.Pulse p(width = 20, period = 0.1, startTime = 0.01);
  Modelica.Blocks.Math.Gain g(k = 2);
  Integer n(start = 0, fixed = true);
equation
  connect(p.y, g.u);
  when p.y > 0.5 then n = pre(n) + 1; end when;
end W2;
