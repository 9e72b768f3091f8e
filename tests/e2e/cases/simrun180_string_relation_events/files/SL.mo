package SL
  function lab input Real t; output String s; algorithm s := if t < 0.5 then "lo" else "hi"; end lab;
  function fmt input Real t; output String s; algorithm s := String(t, significantDigits = 3); end fmt;
  model M String l = lab(time); Integer k = if l == "hi" then 1 else 0; end M;
  model W String l = lab(time); Integer k = if l <> "lo" then 1 else 0; Real tw(start = -1);
  equation when l == "hi" then tw = time; end when; end W;
  model F Real x(start = 0); String s = fmt(x); equation der(x) = 1; end F;
end SL;
