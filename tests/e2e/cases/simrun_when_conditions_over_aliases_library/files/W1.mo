model W1
  Modelica.Blocks.Sources.Step st(startTime = 0.3);
  Modelica.Blocks.Math.Gain g(k = 2);
  Integer n(start = 0, fixed = true);
equation
  connect(st.y, g.u);
  when st.y > 0.5 then n = pre(n) + 1; end when;
end W1;
