package SL
  function lab input Real t; output String s; algorithm s := if t < 0.5 then "lo" else "hi"; end lab;
  model M String l = lab(time); Integer k = if l == "hi" then 1 else 0; end M;
  model Re Real x; String l; algorithm x := time; l := lab(x); x := 0; end Re;
end SL;
