connector RI = input Real;
connector RO = output Real;
block Step RO y; equation y = if time >= 0.3 then 1 else 0; end Step;
block Gain RI u; RO y; equation y = 2 * u; end Gain;
model W4
  Step st; Gain g;
  Integer n(start = 0, fixed = true); Integer m(start = 0, fixed = true);
equation
  connect(st.y, g.u);
  when st.y > 0.5 then n = pre(n) + 1; end when;
  when g.u > 0.5 then m = pre(m) + 1; end when;
end W4;
